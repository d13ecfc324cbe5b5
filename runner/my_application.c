// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_application.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "core_library.h"
#include "native_halves.h"

#define VOXTREL_APPLICATION_ID "com.voxtrel.app"

struct _MyApplication {
  GtkApplication parent_instance;
  char** saved_arguments;
  gchar* bundle_folder;
  CoreLibraryLoad* load;
  const VoxtrelCoreLibrary* library;
  VoxtrelCore* core;
  GtkWindow* window;
  GtkWidget* loading;
  int exit_status;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

/* GNOME Shell on X11, Wayland and any screen that is not X11 get a header bar; other X11 window managers
 * draw their own title bar. */
static gboolean use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    /* g_strcmp0 accepts a NULL name, which then counts as another window manager. */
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
  MyApplication* self = MY_APPLICATION(data);
  /* Closed while the core is still loading: nothing has started that needs an orderly end. */
  if (self->core == NULL) return FALSE;
  /* The core decides about the exit and answers by finishing the window. */
  self->library->request_exit(self->core);
  return TRUE;
}

/* The folder of the running executable, whatever the working directory is; the current directory
   serves only when the link can't be read. The caller frees the result. */
static gchar* bundle_folder(void) {
  g_autofree gchar* executable = g_file_read_link("/proc/self/exe", NULL);
  return executable != NULL ? g_path_get_dirname(executable) : g_get_current_dir();
}

/* The core's view takes the place of the loading view. */
static void attach_core(MyApplication* self) {
  self->core = self->library->core_new(self->bundle_folder, (const char* const*)self->saved_arguments);
  GtkWidget* view = self->library->core_view(self->core);
  gtk_widget_show(view);
  gtk_container_remove(GTK_CONTAINER(self->window), self->loading);
  self->loading = NULL;
  gtk_container_add(GTK_CONTAINER(self->window), view);

  register_plugins(self->library, self->core, self->window);

  gtk_widget_grab_focus(view);
}

static gboolean on_core_loaded(gpointer data) {
  MyApplication* self = MY_APPLICATION(data);
  g_autoptr(GError) error = NULL;
  self->library = core_library_load_finish(self->load, &error);
  if (self->library != NULL) {
    attach_core(self);
  } else {
    g_printerr("voxtrel: %s\n", error->message);
    self->exit_status = 1;
    gtk_widget_destroy(GTK_WIDGET(self->window));
  }
  return G_SOURCE_REMOVE;
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));
  self->window = window;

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
  /* The window's first frame, drawn while the core is still loading. */
  self->loading = gtk_spinner_new();
  gtk_widget_set_size_request(self->loading, 48, 48);
  gtk_widget_set_halign(self->loading, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(self->loading, GTK_ALIGN_CENTER);
  atk_object_set_name(gtk_widget_get_accessible(self->loading), "Loading");
  gtk_spinner_start(GTK_SPINNER(self->loading));
  gtk_container_add(GTK_CONTAINER(window), self->loading);
  gtk_widget_show_all(GTK_WIDGET(window));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), self);

  /* Only now: every look-up of a symbol waits while a library loads, and the toolkit looks up the type of
   * each widget it builds from a template. */
  self->bundle_folder = bundle_folder();
  self->load = core_library_load_start(self->bundle_folder, on_core_loaded, self);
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
    self->library->core_free(self->core);
    self->core = NULL;
  }
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->saved_arguments, g_strfreev);
  g_clear_pointer(&self->bundle_folder, g_free);
  g_clear_pointer(&self->load, core_library_load_free);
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
  self->bundle_folder = NULL;
  self->load = NULL;
  self->library = NULL;
  self->core = NULL;
  self->window = NULL;
  self->loading = NULL;
  self->exit_status = 0;
}

int my_application_exit_status(MyApplication* self) { return self->exit_status; }

MyApplication* my_application_new(void) {
  /* GTK takes the window's class or Wayland application id from this name, by which a desktop
     matches the window to its launcher. */
  g_set_prgname(VOXTREL_APPLICATION_ID);
  /* Non-unique means that each launch runs as its own instance instead of activating one already
     running. */
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", VOXTREL_APPLICATION_ID, "flags",
                                     G_APPLICATION_NON_UNIQUE, NULL));
}
