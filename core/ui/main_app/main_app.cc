// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_app/main_app.h"

#include <glib-unix.h>
#include <signal.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "audio/audio_engine_startup.h"
#include "common/text_parsing.h"
#include "app/exit_flow.h"
#include "crash/fatal_errors.h"
#include "crash/crash_reporter_settings.h"
#include "crash/device_parameters.h"
#include "logging/session_header.h"
#include "ui/pages/crash_report_page.h"
#include "app/exit_watchdog.h"
#include "app/window_placement.h"
#include "logging/log.h"
#include "logging/log_bootstrap.h"
#include "platform/package_info.h"

namespace voxtrel::ui {
namespace {
using namespace std::chrono_literals;

// Must stay above the sum of the limits in `_exit`: 750 + 2000 + 500 + 1500 = 4750 ms, which
// leaves 250 ms if every step uses up its time. Raise it along with any of them.
constexpr auto kExitFallback = 5s;

// What the crash reports say the build is.
#ifdef NDEBUG
constexpr const char* kEnvironment = "release";
#else
constexpr const char* kEnvironment = "development";
#endif

// Only an exact match counts: for "1", neither "01" nor "true" will do, and an unset variable
// matches nothing.
bool environmentIs(const char* name, std::string_view value) {
  const char* set = std::getenv(name);
  return set != nullptr && value == set;
}

}  // namespace

// The save dialog stays with the window half that was registered; the diagnostics reach it through this.
class MainApp::DialogPort final : public platform::SaveFileDialog {
 public:
  explicit DialogPort(MainApp& app) : _app(app) {}
  async::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string title,
                                                                   std::string proposedName) override {
    // Looked up at each call, because the diagnostics get this port in the constructor, before a
    // dialog need be there. The exception reaches whoever awaits the task.
    if (!_app._saveDialog) throw std::runtime_error("no file selection is available");
    co_return co_await _app._saveDialog->chooseSaveFile(std::move(title), std::move(proposedName));
  }

 private:
  MainApp& _app;
};

// The window's side of crash capture: the crash page over everything, and the outcome notices.
class MainApp::CrashPages final : public crash::CrashPresenter {
 public:
  explicit CrashPages(MainApp& app) : _app(app) {}

  void showCrashPage(const crash::CrashReport& report, bool canSend, std::function<void()> send,
                     std::function<void()> close) override {
    // Open dialogs of the window go first: the page must not sit beneath one.
    auto* window = dynamic_cast<Gtk::Window*>(_app._notifications.get_toplevel());
    for (auto* other : Gtk::Window::list_toplevels()) {
      if (other != window && other->get_transient_for() == window && other->get_visible()) other->hide();
    }
    _page = std::make_unique<CrashReportPage>(
        report, canSend, *_app._diagnostics, _app._notifications, _app._pages,
        [this] {
          if (_app._home) _app._home->focusCall();
        },
        std::move(send), std::move(close));
    _app._notifications.addCoveringPage(*_page);
    _page->takeKeyboard();
  }

  void showNotice(const crash::CrashOutcomeNotice& notice) override {
    _app._notifications.showToast(notice.success ? ToastKind::success : ToastKind::warning, notice.title,
                                  notice.description, notice.duration);
  }

 private:
  MainApp& _app;
  std::unique_ptr<CrashReportPage> _page;
};

MainApp::MainApp(std::filesystem::path bundleFolder)
    : _assets(bundleFolder / "assets"),
      _dialogPort(std::make_unique<DialogPort>(*this)),
      _diagnostics(std::make_unique<logging::Diagnostics>(_directories, _clipboard, *_dialogPort,
                                                          [this] { return _engine.ownFolders(); })) {
  _loading.set_size_request(48, 48);
  _loading.set_halign(Gtk::ALIGN_CENTER);
  _loading.set_valign(Gtk::ALIGN_CENTER);
  _loading.get_accessible()->set_name("Loading");
  _loading.start();
  _pages.add(_loading, "loading");
  _notifications.get_style_context()->add_class("voxtrel-root");
  _notifications.add(_pages);
  _notifications.show_all();
}

MainApp::~MainApp() {
  for (const unsigned source : _exitSignalSources) g_source_remove(source);
  if (_crashes) _crashes->setPresenter(nullptr);
  _testClose.cancel();
}

// The signals come first, so one that arrives while logging is still starting already leads to an
// orderly exit.
void MainApp::start() {
  _answerExitSignals();
  _run().detach();
}

void MainApp::_answerExitSignals() {
  // Paired with `_exitSignals` by index: the order and the number of entries must match there, or
  // the log names the wrong signal.
  const std::array numbers{SIGTERM, SIGINT, SIGHUP};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // GLib receives the signal itself and calls back on the loop, where the exit may run as it likes.
    _exitSignalSources.push_back(g_unix_signal_add(
        numbers[i],
        [](gpointer data) -> gboolean {
          const auto* signal = static_cast<const ExitSignal*>(data);
          logging::log().info("exit signal received", "exit", {{"signal", signal->name}});
          signal->app->requestExit();
          // Stays installed, so a second signal comes here too instead of ending the process at
          // once. The destructor also counts on the source still existing.
          return G_SOURCE_CONTINUE;
        },
        &_exitSignals[i]));
  }
}

async::Task<void> MainApp::_run() {
  co_await logging::bootstrapLogging(_directories, _loop, _trace);
  _console = std::make_unique<logging::ConsoleCapture>();
  _installCrashCapture();
  // The window has already drawn the runner's loading view, which ours takes over without a gap: it is
  // placed and shown now, and each start-up state is shown as it comes.
  _revealWindow();
  _scheduleTestWindowClose();

  _model = std::make_unique<MainAppModel>(_engine, _audioEngine, _trace,
                                          [this](const StartupState& state) { _show(state); });
  co_await _model->load();
}

void MainApp::_show(const StartupState& state) {
  if (state.kind == StartupState::Kind::failed) {
    _failure = std::make_unique<StartupFailureView>(state.error, *_diagnostics, _notifications);
    _pages.add(*_failure, "failed");
    _pages.set_visible_child("failed");
  } else if (state.kind == StartupState::Kind::ready) {
    // What the page showed before the prefix table was loaded (the defaults from the callsign) is shown
    // again, and a run may start.
    if (_home) _home->startUpFinished();
    if (state.warning) {
      _loop.post([this, warning = *state.warning] {
        _notifications.showToast(ToastKind::warning, "History database", warning, 10s);
      });
    }
    if (state.recordingsNotice) {
      _loop.post([this, notice = *state.recordingsNotice] {
        _notifications.showToast(ToastKind::warning, "Your recordings", notice, 15s);
      });
    }
    if (state.callFilesNotice) {
      _loop.post([this, notice = *state.callFilesNotice] {
        _notifications.showToast(ToastKind::warning, "Check list and call history", notice, 15s);
      });
    }
  } else if (state.kind == StartupState::Kind::shown) {
    if (_revealed && !_placedFromSettings) _placeWindow();
    _home = std::make_unique<HomePage>(_engine, _keyboard, _notifications, *_diagnostics, _clipboard, *_dialogPort);
    _pages.add(*_home, "home");
    _pages.set_visible_child("home");
    // The operator starts typing calls at once.
    _home->focusCall();
    _offerPreviousCrash();
    // Once the home page has been drawn.
    if (state.settingsNotice) {
      _loop.post([this, notice = *state.settingsNotice] {
        _notifications.showToast(ToastKind::warning, "Settings reset", notice, 10s);
      });
    }
    if (state.contestNotice) {
      _loop.post([this, notice = *state.contestNotice] {
        _notifications.showToast(ToastKind::warning, "Contest files", notice, 15s);
      });
    }
  }
  _loading.stop();
}

void MainApp::_installCrashCapture() {
  auto context = [this] { return _crashContext(); };
  _crashes =
      std::make_unique<crash::CrashCapture>(crash::deviceParameters(), crash::applicationParameters(kEnvironment),
                                            crash::loadCrashReporterSettings(_directories), _http, std::move(context));
  _crashes->installUncaughtHandler();
  _crashPages = std::make_unique<CrashPages>(*this);
  _crashes->setPresenter(_crashPages.get());
  // What a toolkit signal handler lets escape comes here instead of ending the program.
  Glib::add_exception_handler([this] {
    try {
      throw;
    } catch (...) {
      _crashes->report(std::current_exception(), "An exception escaped a GTK signal handler.");
    }
  });
  if (const auto& location = logging::logSession().location) {
    _crashMarker = location->directory / "crash-marker";
    crash::installFatalErrorHandlers(location->directory / "latest.log", _crashMarker);
  }
}

async::Task<crash::CrashIssueContext> MainApp::_crashContext() {
  const auto package = platform::packageInfo();
  const std::string summary = co_await _diagnostics->diagnosticSummary({.currentSessionOnly = true, .tailLines = 150});
  co_return crash::CrashIssueContext{.version = package.version + "+" + package.buildNumber,
                                     .headerLines = logging::logSession().headerLines,
                                     .logTail = summary};
}

void MainApp::_offerPreviousCrash() {
  if (_crashes && !_crashMarker.empty()) _crashes->reportPreviousCrash(_crashMarker);
}

void MainApp::_revealWindow() {
  if (!_window) return;
  _placeWindow();
  _revealed = true;
  try {
    _window->setOpacity(1.0);
    _window->show();
    _window->focus();
    if (_home) _home->focusCall();
  } catch (const std::exception& error) {
    logging::log().error("window show failed", "boot", error);
  }
}

void MainApp::_placeWindow() {
  // Before the settings are read the window opens as on a first start, and takes its stored place once
  // they are.
  _placedFromSettings = _engine.hasPreferences();
  try {
    const auto saved = _placedFromSettings ? _engine.settings().windowState() : std::nullopt;
    const WindowPlacement placement = placeWindow(saved, _window->workArea());
    _window->setMinimumSize(placement.minimumWidth, placement.minimumHeight);
    _window->setSize(placement.frame.width, placement.frame.height);
    _window->move(placement.frame.x, placement.frame.y);
    _window->setResizable(true);
    if (placement.maximized) _window->maximize();
    if (auto* window = dynamic_cast<Gtk::Window*>(_notifications.get_toplevel()))
      _windowState.follow(*window, {.frame = placement.frame, .maximized = placement.maximized});
  } catch (const std::exception& error) {
    logging::log().warn("window configure failed", "boot", {.error = error});
  }
}

void MainApp::_scheduleTestWindowClose() {
  const char* after = std::getenv("VOXTREL_TEST_CLOSE_WINDOW_AFTER");
  // "30" closes the window after 30 seconds; with the variable unset or not a number no timer is
  // started.
  const auto seconds = after != nullptr ? parseInteger(after) : std::nullopt;
  if (!seconds) return;
  _testClose = _loop.startTimer(std::chrono::seconds(*seconds), [this] {
    logging::log().warn("closing window by test hook", "exit");
    try {
      if (!_window) throw std::runtime_error("no window control is available");
      _window->close();
    } catch (const std::exception& error) {
      logging::log().warn("test window close failed", "exit", {.error = error});
    }
  });
}

void MainApp::requestExit() {
  armExitWatchdog(kExitFallback);
  if (_exiting) return;
  _exiting = true;
  // A stalled clean-up, for the test of the fallback: the watchdog ends the process.
  if (environmentIs("VOXTREL_TEST_EXIT_HANG", "1")) return;
  logging::log().info("exit requested", "exit");
  // Kept before the window goes, with the settings the exit writes out.
  if (_revealed && _placedFromSettings) _engine.settings().setWindowState(_windowState.state());
  _exit().detach();
}

async::Task<void> MainApp::_exit() {
  Engine& engine = _engine;
  std::vector<ExitCleanupStep> steps{
      // A run going on is stopped as STOP would, so its review and replay log are kept. The run services
      // come with the preferences, once start-up got that far.
      {"training stop",
       [&engine]() -> async::Task<void> {
         if (!engine.hasPreferences()) co_return;
         engine.contestManager().stopContest();
         co_await engine.contestManager().whenSaved();
       },
       750ms},
      {"audio deinit", [this] { return audio::deinitAudio(_audioEngine); }, 2s},
      {"settings flush",
       [&engine]() -> async::Task<void> {
         if (engine.hasPreferences()) co_await engine.preferences().whenPersisted();
       },
       500ms},
      {"log flush", [] { return logging::flushLogs(); }, 1500ms},
  };
  co_await runBoundedExitCleanup(std::move(steps), [](const std::string& step, std::exception_ptr error) {
    logging::log().warn(step + " failed", "exit", error);
  });
  if (_window) _window->finish();
}

}  // namespace voxtrel::ui
