// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_application.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "native_halves.h"
#include "voxtrel_core.h"

#define VOXTREL_APPLICATION_ID "com.voxtrel.app"

struct _MyApplication {
  GtkApplication parent_instance;
  char** saved_arguments;
  VoxtrelCore* core;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

/* GNOME Shell on X11, Wayland and any screen that is not X11 get a header bar; other X11 window managers
 * draw their own title bar. */
static gboolean use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (g_strcmp0(wm_name, "GNOME Shell") != 0) return FALSE;
  }
#else
  (void)window;
#endif
  return TRUE;
}

static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer data) {
  (void)window;
  (void)event;
  /* The core decides about the exit and answers by finishing the window. */
  voxtrel_core_request_exit(MY_APPLICATION(data)->core);
  return TRUE;
}

static gchar* bundle_folder(void) {
  g_autofree gchar* executable = g_file_read_link("/proc/self/exe", NULL);
  return executable != NULL ? g_path_get_dirname(executable) : g_get_current_dir();
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  if (use_header_bar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, "Voxtrel");
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, "Voxtrel");
  }

  gtk_window_set_default_size(window, 1280, 720);
  gtk_widget_show(GTK_WIDGET(window));

  g_autofree gchar* folder = bundle_folder();
  self->core = voxtrel_core_new(folder, (const char* const*)self->saved_arguments);
  GtkWidget* view = voxtrel_core_view(self->core);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), self);

  register_plugins(self->core, window);

  gtk_widget_grab_focus(view);
}

/* --help and --version are answered here, before the application registers or opens a display; every
 * other argument passes on to the core, which ignores it. FALSE when the program is to end now with
 * `exit_status`. */
static gboolean read_options(gchar*** arguments, int* exit_status) {
  gboolean version = FALSE;
  const GOptionEntry entries[] = {
      {"version", 'V', G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, &version, "Print the program's version and exit", NULL},
      G_OPTION_ENTRY_NULL};
  g_autoptr(GOptionContext) context = g_option_context_new(NULL);
  g_option_context_set_summary(context,
                               "Trainer for amateur-radio SSB contest operating: opens its window. Everything\n"
                               "else is set in the window's Options; see voxtrel(1).");
  g_option_context_add_main_entries(context, entries, NULL);
  g_option_context_set_ignore_unknown_options(context, TRUE);
  /* The help names the program as the user types it; the window system knows it by its id. */
  g_autofree gchar* id = g_strdup(g_get_prgname());
  g_set_prgname("voxtrel");
  g_autoptr(GError) error = NULL;
  const gboolean parsed = g_option_context_parse_strv(context, arguments, &error);
  g_set_prgname(id);
  if (!parsed) {
    g_printerr("voxtrel: %s\n", error->message);
    *exit_status = 2;
    return FALSE;
  }
  if (version) {
    g_print("voxtrel %s\n", VOXTREL_VERSION);
    *exit_status = 0;
    return FALSE;
  }
  return TRUE;
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments, int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  if (!read_options(arguments, exit_status)) return TRUE;
  /* The arguments after the program name, for the core (which ignores them). */
  self->saved_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = NULL;
  if (!g_application_register(application, NULL, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  if (self->core != NULL) {
    voxtrel_core_free(self->core);
    self->core = NULL;
  }
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->saved_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) {
  self->saved_arguments = NULL;
  self->core = NULL;
}

MyApplication* my_application_new(void) {
  g_set_prgname(VOXTREL_APPLICATION_ID);
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", VOXTREL_APPLICATION_ID, "flags",
                                     G_APPLICATION_NON_UNIQUE, NULL));
}
