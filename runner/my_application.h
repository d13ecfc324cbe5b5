// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

/* The Voxtrel application: one window that hosts the core's view. */
MyApplication* my_application_new(void);

/* 1 when the core could not be loaded, else 0. */
int my_application_exit_status(MyApplication* self);
