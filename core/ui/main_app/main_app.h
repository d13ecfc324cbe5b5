// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/engine.h"
#include "audio/sdl_audio_engine.h"
#include "crash/crash_capture.h"
#include "logging/boot_trace.h"
#include "logging/console_capture.h"
#include "logging/diagnostics.h"
#include "app/main_app_model.h"
#include "platform/curl_http_client.h"
#include "platform/file_asset_bundle.h"
#include "async/glib_event_loop.h"
#include "platform/save_file_dialog.h"
#include "platform/window_control.h"
#include "platform/xdg_directories.h"
#include "ui/adapters/gtk_clipboard.h"
#include "ui/adapters/gtk_keyboard_hook.h"
#include "ui/pages/home_page.h"
#include "ui/notifications/notification_host.h"
#include "ui/pages/startup_failure_view.h"
#include "ui/main_app/window_state_keeper.h"

namespace voxtrel::ui {

// The application inside the window: it brings up logging, keeps the window invisible until its first
// frame, runs the boot sequence behind a loading view, then shows the home page (or the start-up failure
// view), and answers the window's close request with a bounded clean-up.
class MainApp {
 public:
  explicit MainApp(std::filesystem::path bundleFolder);
  MainApp(const MainApp&) = delete;
  MainApp& operator=(const MainApp&) = delete;
  ~MainApp();

  // The view the window shows; notifications lie above every page.
  [[nodiscard]] Gtk::Widget& view() { return _notifications; }

  void setSaveFileDialog(std::unique_ptr<platform::SaveFileDialog> dialog) { _saveDialog = std::move(dialog); }
  void setWindowControl(std::unique_ptr<platform::WindowControl> window) { _window = std::move(window); }

  // Starts the application; the native halves are registered by then.
  void start();
  // The window was asked to close.
  void requestExit();

 private:
  class DialogPort;
  class CrashPages;

  [[nodiscard]] async::Task<void> _run();
  [[nodiscard]] async::Task<void> _exit();
  void _show(const StartupState& state);
  void _revealWindow();
  // Its size, place and maximised state: as it was last closed, within the screen's work area.
  void _placeWindow();
  void _scheduleTestWindowClose();
  // SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, a logout) end the program by the same exit as closing it.
  void _answerExitSignals();
  // Crash capture from here on: unhandled errors, toolkit handlers, fatal signals and terminations.
  void _installCrashCapture();
  // What a crash report carries besides the error: version, session header, the log's tail.
  [[nodiscard]] async::Task<crash::CrashIssueContext> _crashContext();
  // A crash of the previous session is offered once the home page is up.
  void _offerPreviousCrash();

  async::GlibEventLoop _loop;
  async::ScopedMainLoop _installedLoop{_loop};
  logging::BootTrace _trace;
  // The engine's ports on this machine: XDG folders, the assets beside the executable, the sound card.
  platform::XdgDirectories _directories;
  platform::FileAssetBundle _assets;
  audio::SdlAudioEngine _audioEngine{_loop};
  std::unique_ptr<logging::ConsoleCapture> _console;
  std::unique_ptr<platform::SaveFileDialog> _saveDialog;
  std::unique_ptr<platform::WindowControl> _window;
  std::unique_ptr<DialogPort> _dialogPort;
  GtkClipboard _clipboard;
  std::unique_ptr<logging::Diagnostics> _diagnostics;
  std::unique_ptr<MainAppModel> _model;
  platform::CurlHttpClient _http;
  std::unique_ptr<crash::CrashCapture> _crashes;
  std::unique_ptr<CrashPages> _crashPages;
  std::filesystem::path _crashMarker;

  NotificationHost _notifications;
  Gtk::Stack _pages;
  Gtk::Spinner _loading;
  GtkKeyboardHook _keyboard{_notifications};
  Engine _engine{{.directories = _directories, .assets = _assets, .audioEngine = _audioEngine, .keyboard = _keyboard}};
  std::unique_ptr<HomePage> _home;
  std::unique_ptr<StartupFailureView> _failure;
  async::Timer _testClose;
  struct ExitSignal {
    MainApp* app;
    const char* name;
  };
  std::array<ExitSignal, 3> _exitSignals{{{this, "SIGTERM"}, {this, "SIGINT"}, {this, "SIGHUP"}}};
  std::vector<unsigned> _exitSignalSources;
  bool _exiting = false;
  bool _revealed = false;
  // Whether the window was placed with the settings read (as it was last closed), not as on a first start.
  bool _placedFromSettings = false;
  WindowStateKeeper _windowState;
};

}  // namespace voxtrel::ui
