// SPDX-License-Identifier: GPL-3.0-or-later
#include "native_halves.h"

// Gives the core its file dialog, screen and window operations as three tables of GTK callbacks.
// register_plugins puts the main window into each table as `data`, and every callback casts it
// back, so it must be a live GtkWindow whenever the core calls. No reference to it is taken here.
// The tables are locals of register_plugins, so their addresses are good only during the register
// calls.
static char* choose_save_file(void* data, const char* title, const char* proposed_name) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title, GTK_WINDOW(data), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, proposed_name);
  // Stays NULL when the user cancels; otherwise the caller gets a newly allocated name to release
  // with g_free.
  char* chosen = NULL;
  // Runs a nested main loop until the user answers, so other events and timers are still handled
  // during this call.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
    chosen = gtk_file_chooser_get_filename(chooser);
  // A native dialog belongs to its creator, unlike a GtkWindow, which GTK itself holds on to.
  g_object_unref(dialog);
  return chosen;
}

static gboolean work_area(void* data, GdkRectangle* area) {
  GtkWidget* window = GTK_WIDGET(data);
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkWindow* surface = gtk_widget_get_window(window);
  // A window not yet realized has no surface to locate, so the primary monitor stands in for it.
  GdkMonitor* monitor =
      surface != NULL ? gdk_display_get_monitor_at_window(display, surface) : gdk_display_get_primary_monitor(display);
  // Some displays, Wayland's among them, name no primary monitor; the first one serves then.
  if (monitor == NULL) monitor = gdk_display_get_monitor(display, 0);
  // With no monitor at all `area` is left untouched, so the caller must heed the result.
  if (monitor == NULL) return FALSE;
  gdk_monitor_get_workarea(monitor, area);
  return TRUE;
}

static void set_opacity(void* data, double opacity) { gtk_widget_set_opacity(GTK_WIDGET(data), opacity); }
static void set_size(void* data, int width, int height) { gtk_window_resize(GTK_WINDOW(data), width, height); }
static void set_minimum_size(void* data, int width, int height) {
  GdkGeometry geometry = {.min_width = width, .min_height = height};
  // The flag makes GTK read only the minimum size and ignore the geometry's other, zeroed fields.
  gtk_window_set_geometry_hints(GTK_WINDOW(data), NULL, &geometry, GDK_HINT_MIN_SIZE);
}
static void set_resizable(void* data, gboolean resizable) { gtk_window_set_resizable(GTK_WINDOW(data), resizable); }
static void move(void* data, int x, int y) { gtk_window_move(GTK_WINDOW(data), x, y); }
static void maximize(void* data) { gtk_window_maximize(GTK_WINDOW(data)); }
static void show(void* data) { gtk_widget_show(GTK_WIDGET(data)); }
static void focus(void* data) { gtk_window_present(GTK_WINDOW(data)); }
// Raises "delete-event" as the title bar's button does, so the application's handler can still
// pass the request to the core.
static void close_window(void* data) { gtk_window_close(GTK_WINDOW(data)); }
// Destroys the window without a "delete-event", which is how the core ends it after an exit
// request.
static void finish(void* data) { gtk_widget_destroy(GTK_WIDGET(data)); }

void register_plugins(const VoxtrelCoreLibrary* library, VoxtrelCore* core, GtkWindow* window) {
  const VoxtrelFileSelection file_selection = {.choose_save_file = choose_save_file, .data = window};
  library->register_file_selection(core, &file_selection);
  const VoxtrelScreenInformation screen_information = {.work_area = work_area, .data = window};
  library->register_screen_information(core, &screen_information);
  const VoxtrelWindowControl window_control = {.set_opacity = set_opacity,
                                               .set_size = set_size,
                                               .set_minimum_size = set_minimum_size,
                                               .set_resizable = set_resizable,
                                               .move = move,
                                               .maximize = maximize,
                                               .show = show,
                                               .focus = focus,
                                               .close = close_window,
                                               .finish = finish,
                                               .data = window};
  library->register_window_control(core, &window_control);
}
