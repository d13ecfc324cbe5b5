// SPDX-License-Identifier: GPL-3.0-or-later
#include "core_library.h"

#include <dlfcn.h>

struct CoreLibraryLoad {
  gchar* path;
  GSource* loaded;
  GThread* thread;
  gboolean joined;
  VoxtrelCoreLibrary library;
  gchar* failure;
};

static gpointer load(gpointer data) {
  CoreLibraryLoad* self = data;
  /* Every symbol now, on this thread: lazily bound ones would be resolved on the main thread later. */
  void* handle = dlopen(self->path, RTLD_NOW | RTLD_LOCAL);
  if (handle == NULL) {
    self->failure = g_strdup(dlerror());
  } else {
    VoxtrelCoreLibrary* library = &self->library;
    const struct {
      const char* name;
      void** entry;
    } entries[] = {
        {"voxtrel_core_new", (void**)&library->core_new},
        {"voxtrel_core_view", (void**)&library->core_view},
        {"voxtrel_core_register_file_selection", (void**)&library->register_file_selection},
        {"voxtrel_core_register_screen_information", (void**)&library->register_screen_information},
        {"voxtrel_core_register_window_control", (void**)&library->register_window_control},
        {"voxtrel_core_request_exit", (void**)&library->request_exit},
        {"voxtrel_core_free", (void**)&library->core_free},
    };
    for (size_t i = 0; i < G_N_ELEMENTS(entries) && self->failure == NULL; ++i) {
      *entries[i].entry = dlsym(handle, entries[i].name);
      if (*entries[i].entry == NULL)
        self->failure = g_strdup_printf("libvoxtrel-core.so has no entry point %s", entries[i].name);
    }
  }
  g_source_attach(self->loaded, NULL);
  return NULL;
}

CoreLibraryLoad* core_library_load_start(const char* bundle_folder, GSourceFunc loaded, gpointer data) {
  CoreLibraryLoad* self = g_new0(CoreLibraryLoad, 1);
  self->path = g_build_filename(bundle_folder, "lib", "libvoxtrel-core.so", NULL);
  /* Attached by the thread once it is done; destroyed with the load, so it never runs after that. */
  self->loaded = g_idle_source_new();
  g_source_set_callback(self->loaded, loaded, data, NULL);
  /* Before the loading view's next frame: the core is what the window waits for. */
  g_source_set_priority(self->loaded, G_PRIORITY_DEFAULT);
  self->thread = g_thread_new("voxtrel-load", load, self);
  return self;
}

static void join(CoreLibraryLoad* self) {
  if (self->joined) return;
  g_thread_join(self->thread);
  self->joined = TRUE;
}

const VoxtrelCoreLibrary* core_library_load_finish(CoreLibraryLoad* self, GError** error) {
  join(self);
  if (self->failure != NULL) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, self->failure);
    return NULL;
  }
  return &self->library;
}

void core_library_load_free(CoreLibraryLoad* self) {
  join(self);
  g_source_destroy(self->loaded);
  g_source_unref(self->loaded);
  g_free(self->path);
  g_free(self->failure);
  g_free(self);
}
