// SPDX-License-Identifier: GPL-3.0-or-later
// Built only by the wall test, which expects this file to fail: the engine cannot see GTK.
#include <gtk/gtk.h>
