// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtk/gtk.h>

#include "core_library.h"

/* The native halves of the platform components, over the program's one window. */
void register_plugins(const VoxtrelCoreLibrary* library, VoxtrelCore* core, GtkWindow* window);
