// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtk/gtk.h>

#include "voxtrel_core.h"

G_BEGIN_DECLS

/* The entry points of libvoxtrel-core.so, looked up once it is loaded. */
typedef struct {
  __typeof__(voxtrel_core_new)* core_new;
  __typeof__(voxtrel_core_view)* core_view;
  __typeof__(voxtrel_core_register_file_selection)* register_file_selection;
  __typeof__(voxtrel_core_register_screen_information)* register_screen_information;
  __typeof__(voxtrel_core_register_window_control)* register_window_control;
  __typeof__(voxtrel_core_request_exit)* request_exit;
  __typeof__(voxtrel_core_free)* core_free;
} VoxtrelCoreLibrary;

typedef struct CoreLibraryLoad CoreLibraryLoad;

/* Loads libvoxtrel-core.so from lib/ in `bundle_folder` on a thread of its own, binding all its symbols
 * there: the library and the C++ toolkit it brings take tens of milliseconds to relocate, which the window
 * spends starting the toolkit and drawing its first frame instead. `loaded` runs on the main loop once the
 * library is ready or has failed to load. */
CoreLibraryLoad* core_library_load_start(const char* bundle_folder, GSourceFunc loaded, gpointer data);

/* The loaded library's entry points; NULL with `error` set when it could not be loaded. Waits for the load
 * to end. */
const VoxtrelCoreLibrary* core_library_load_finish(CoreLibraryLoad* load, GError** error);

/* Waits for the load to end and frees it; the library itself stays loaded for the process's lifetime. */
void core_library_load_free(CoreLibraryLoad* load);

G_END_DECLS
