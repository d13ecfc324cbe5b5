// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/* The one meeting point of the window program and libvoxtrel-core.so.
 *
 * The runner creates the core with the bundle folder and its arguments, adds the core's view to its window,
 * registers the native halves of the platform components (file selection, screen information, window
 * control, in that order), hands every close request of the window to the core, and frees the core when
 * the application shuts down. Each side frees what it allocated: the core copies what it is given. */

#include <gtk/gtk.h>

#include "export.h"

G_BEGIN_DECLS

typedef struct VoxtrelCore VoxtrelCore;

/* Asks the user where to save a file, in a dialog titled `title`, offering `proposed_name`. Returns a newly
 * allocated path that the core releases with g_free, or NULL when the user cancelled. */
typedef struct {
  char* (*choose_save_file)(void* data, const char* title, const char* proposed_name);
  void* data;
} VoxtrelFileSelection;

/* The work area (the monitor without panels) of the monitor that shows the window. FALSE when unknown. */
typedef struct {
  gboolean (*work_area)(void* data, GdkRectangle* area);
  void* data;
} VoxtrelScreenInformation;

/* The program's one window. `close` asks to close it (the window then brings its close request to the
 * core); `finish` is the core's answer to a close request: the window goes and the program ends. */
typedef struct {
  void (*set_opacity)(void* data, double opacity);
  void (*set_size)(void* data, int width, int height);
  void (*set_minimum_size)(void* data, int width, int height);
  void (*set_resizable)(void* data, gboolean resizable);
  void (*move)(void* data, int x, int y);
  void (*maximize)(void* data);
  void (*show)(void* data);
  void (*focus)(void* data);
  void (*close)(void* data);
  void (*finish)(void* data);
  void* data;
} VoxtrelWindowControl;

/* The core for the bundle in `bundle_folder`; `arguments` (NULL-terminated, may be NULL) are passed on and
 * ignored. Start-up begins on the next turn of the main loop, once the native halves are registered. */
VOXTREL_API VoxtrelCore* voxtrel_core_new(const char* bundle_folder, const char* const* arguments);

/* The view to add to the window; owned by the core until it is added. */
VOXTREL_API GtkWidget* voxtrel_core_view(VoxtrelCore* core);

VOXTREL_API void voxtrel_core_register_file_selection(VoxtrelCore* core, const VoxtrelFileSelection* half);
VOXTREL_API void voxtrel_core_register_screen_information(VoxtrelCore* core, const VoxtrelScreenInformation* half);
VOXTREL_API void voxtrel_core_register_window_control(VoxtrelCore* core, const VoxtrelWindowControl* half);

/* The window was asked to close. The core runs its exit clean-up and answers through `finish`; the
 * window stays until then. */
VOXTREL_API void voxtrel_core_request_exit(VoxtrelCore* core);

VOXTREL_API void voxtrel_core_free(VoxtrelCore* core);

G_END_DECLS
