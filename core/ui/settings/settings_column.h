// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/audio_player.h"
#include "audio/operator_recordings.h"
#include "ui/dialogs/session_history_dialog.h"

#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "contest_run/run/contest_manager.h"
#include "app/views/settings_check.h"
#include "contest_run/verify/imported_results.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "logging/diagnostics.h"
#include "platform/export_target.h"
#include "platform/clipboard.h"
#include "platform/save_file_dialog.h"
#include "async/life_token.h"
#include "async/subscription.h"
#include "async/task.h"
#include "settings/app_settings.h"
#include "ui/widgets/focus_memory.h"
#include "ui/notifications/notification_host.h"
#include "ui/settings/contest_card.h"
#include "ui/settings/diagnostics_card.h"
#include "ui/settings/options_card.h"
#include "ui/settings/station_card.h"

namespace voxtrel::ui {

// The settings column: "Contest", "Station", "Options" and "Diagnostics", scrolling. Every change is
// stored at once for the next run. While a run goes on, what shapes a run is locked and the column is
// out of the keyboard's way; the past sessions, verbose logging and the log actions stay usable.
class SettingsColumn : public Gtk::ScrolledWindow {
 public:
  // Puts a file the operator chose in its place: the check list for an empty contest id, else that
  // contest's call history; raises what says why a file cannot be used.
  using InstallCallFile = std::function<async::Task<void>(std::filesystem::path chosen, std::string contestId)>;
  // The run files imported into "Results", made the first time they are shown.
  using Results = std::function<contest_run::ImportedResults&()>;

  SettingsColumn(settings::AppSettings& settings, const dxcc::DxccManager& dxcc, db::AppDatabase& database,
                 logging::Diagnostics& diagnostics, platform::Clipboard& clipboard, NotificationHost& notifications,
                 contest_run::ContestManager& manager, platform::SaveFileDialog& saveDialog,
                 std::function<void()> focusHome, SessionHistoryDialog::OpenReview openReview,
                 audio::OperatorRecordings& recordings, audio::AudioPlayer& player, platform::OwnFolders ownFolders,
                 InstallCallFile installCallFile, contest_run::RunVerifier verifier, Results results);

  // Shows the station's exchange again, with the defaults its callsign gives now that the prefix table is
  // loaded.
  void showStationAgain() { _station.showAgain(); }
  // Puts the keyboard in the control the problem names, scrolled into view.
  void focusSetting(const app::SettingProblem& problem);

 private:
  void _lock(bool running);
  // Asks for the file, then puts it in place and says how it went.
  void _chooseCallFile(bool checkList);
  // Shows a dialog over the window; it is freed once it is closed.
  void _open(std::unique_ptr<Gtk::Dialog> dialog);
  [[nodiscard]] Gtk::Window& _window();

  settings::AppSettings& _settings;
  const dxcc::DxccManager& _dxcc;
  db::AppDatabase& _database;
  platform::SaveFileDialog& _saveDialog;
  platform::Clipboard& _clipboard;
  NotificationHost& _notifications;
  contest_run::ContestManager& _manager;
  SessionHistoryDialog::OpenReview _openReview;
  audio::OperatorRecordings& _recordings;
  platform::OwnFolders _ownFolders;
  audio::AudioPlayer& _player;
  InstallCallFile _installCallFile;
  contest_run::RunVerifier _verifier;
  Results _results;
  async::LifeToken _life;
  Gtk::Box _cards{Gtk::ORIENTATION_VERTICAL, 12};
  ContestCard _contest;
  StationCard _station;
  OptionsCard _options;
  DiagnosticsCard _diagnostics;
  std::unique_ptr<Gtk::Dialog> _dialog;
  // Where the keyboard goes back to when the dialog closes.
  FocusMemory _dialogFocus;
  async::Subscription _running;
};

}  // namespace voxtrel::ui
