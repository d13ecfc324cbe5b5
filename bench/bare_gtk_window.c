// SPDX-License-Identifier: GPL-3.0-or-later
/* The yardstick for the start of voxtrel: the barest GTK 3 window program, same size and title. */
#include <gtk/gtk.h>

static void activate(GtkApplication* application, gpointer data) {
  (void)data;
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), "Voxtrel");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_widget_show_all(window);
}

int main(int argc, char** argv) {
  GtkApplication* application = gtk_application_new("com.voxtrel.bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activate), NULL);
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  g_object_unref(application);
  return status;
}
