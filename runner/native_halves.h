// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtk/gtk.h>

#include "voxtrel_core.h"

/* The native halves of the platform components, over the program's one window. */
void register_plugins(VoxtrelCore* core, GtkWindow* window);
