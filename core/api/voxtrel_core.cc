// SPDX-License-Identifier: GPL-3.0-or-later
#include "voxtrel_core.h"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "async/main_loop.h"
#include "ui/main_app/main_app.h"
#include "ui/adapters/theme.h"

namespace {
using namespace voxtrel;

// The registered half of the file-selection component as the save-file port.
class NativeSaveFileDialog final : public platform::SaveFileDialog {
 public:
  explicit NativeSaveFileDialog(const VoxtrelFileSelection& half) : _half(half) {}
  async::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string title,
                                                                   std::string proposedName) override {
    // Both strings are by-value parameters kept in the coroutine frame, so the pointers stay good
    // for the whole call. The call itself blocks this coroutine until the native half returns.
    char* chosen = _half.choose_save_file(_half.data, title.c_str(), proposedName.c_str());
    if (chosen == nullptr) co_return std::nullopt;
    // The path copies the characters, so the buffer can be released right after.
    std::filesystem::path path(chosen);
    g_free(chosen);
    co_return path;
  }

 private:
  VoxtrelFileSelection _half;
};

// The registered halves of the window-control and screen-information components as the window port.
class NativeWindowControl final : public platform::WindowControl {
 public:
  NativeWindowControl(const VoxtrelWindowControl& half, std::optional<VoxtrelScreenInformation> screen)
      : _half(half), _screen(screen) {}

  void setOpacity(double opacity) override { _half.set_opacity(_half.data, opacity); }
  void setSize(int width, int height) override { _half.set_size(_half.data, width, height); }
  void setMinimumSize(int width, int height) override { _half.set_minimum_size(_half.data, width, height); }
  void setResizable(bool resizable) override { _half.set_resizable(_half.data, resizable ? TRUE : FALSE); }
  std::optional<platform::ScreenRect> workArea() override {
    GdkRectangle area{};
    // The first test keeps an empty `_screen` from being dereferenced; no registered half and a
    // half that answers FALSE both come out as "no work area".
    if (!_screen || !_screen->work_area(_screen->data, &area)) return std::nullopt;
    return platform::ScreenRect{.x = area.x, .y = area.y, .width = area.width, .height = area.height};
  }
  void move(int x, int y) override { _half.move(_half.data, x, y); }
  void maximize() override { _half.maximize(_half.data); }
  void show() override { _half.show(_half.data); }
  void focus() override { _half.focus(_half.data); }
  void close() override { _half.close(_half.data); }
  void finish() override { _half.finish(_half.data); }

 private:
  VoxtrelWindowControl _half;
  std::optional<VoxtrelScreenInformation> _screen;
};

}  // namespace

struct VoxtrelCore {
  std::unique_ptr<ui::MainApp> app;
  std::optional<VoxtrelScreenInformation> screen;
};

VoxtrelCore* voxtrel_core_new(const char* bundle_folder, const char* const* /*arguments: ignored*/) {
  // The runner is a plain GTK program, so gtkmm's wrapper tables have to be set up here, before
  // the first gtkmm object is made.
  Gtk::Main::init_gtkmm_internals();
  // A null folder falls back to the current working directory.
  const std::filesystem::path bundle = bundle_folder != nullptr ? bundle_folder : ".";
  ui::applyTheme(bundle / "assets");
  // `screen` starts empty and stays so until the runner registers that half.
  auto* core = new VoxtrelCore{std::make_unique<ui::MainApp>(bundle), {}};
  // Once the runner has added the view and registered the native halves.
  async::mainLoop().post([core] { core->app->start(); });
  return core;
}

// Hands out the plain GTK pointer behind the gtkmm view without adding a reference for the caller.
GtkWidget* voxtrel_core_view(VoxtrelCore* core) { return GTK_WIDGET(core->app->view().gobj()); }

void voxtrel_core_register_file_selection(VoxtrelCore* core, const VoxtrelFileSelection* half) {
  // The struct is copied into the adapter, so the caller's may go after this call; what its `data`
  // points to must live on.
  core->app->setSaveFileDialog(std::make_unique<NativeSaveFileDialog>(*half));
}

void voxtrel_core_register_screen_information(VoxtrelCore* core, const VoxtrelScreenInformation* half) {
  core->screen = *half;
}

void voxtrel_core_register_window_control(VoxtrelCore* core, const VoxtrelWindowControl* half) {
  // `core->screen` is copied at this moment. Screen information registered later would not reach
  // this adapter, whose `workArea` would keep answering nothing; hence the order of registration.
  core->app->setWindowControl(std::make_unique<NativeWindowControl>(*half, core->screen));
}

void voxtrel_core_request_exit(VoxtrelCore* core) { core->app->requestExit(); }

void voxtrel_core_free(VoxtrelCore* core) { delete core; }
