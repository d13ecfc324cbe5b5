// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "async/subscription.h"
#include "async/task.h"
#include "audio/audio_engine.h"
#include "audio/audio_loader.h"
#include "audio/operator_recordings.h"
#include "audio/audio_player.h"
#include "callsign/callsign_loader.h"
#include "callsign/contest_call_files.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/shared/contest_input_handler.h"
#include "contest_run/run/contest_manager.h"
#include "contest_run/verify/imported_results.h"
#include "contest_run/verify/run_verification.h"
#include "db/app_database.h"
#include "db/database_location.h"
#include "dxcc/dxcc_manager.h"
#include "platform/asset_bundle.h"
#include "platform/directories.h"
#include "platform/json_file_preferences_store.h"
#include "platform/keyboard_hook.h"
#include "settings/app_settings.h"

namespace voxtrel {

// What the engine needs of whoever runs it: the window, voxtrel-sim and the robot tests each give their
// own folders, assets, sound output and keyboard. They outlive the engine.
struct EnginePorts {
  const platform::Directories& directories;
  platform::AssetBundle& assets;
  audio::AudioEngine& audioEngine;
  platform::KeyboardHook& keyboard;
};

// The one composition root: every application-wide service and the services a run uses, created in
// dependency order and destroyed in reverse, handed down by reference. Nothing else creates them; only
// the loop, the worker pool and the logger are also reachable process-wide.
//
// Construction only wires; the boot steps do the work that may fail or wait (opening the preferences,
// locating and opening the database, loading the prefix table and the callsign pool).
class Engine {
 public:
  explicit Engine(EnginePorts ports);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The boot step that creates the preferences store (in the configuration folder), the settings on it
  // and the run services that read them, and sets the logger's verbosity from the settings. Once only.
  void openPreferences();
  // The boot step that reads the operator's own contests ("contests" in the configuration folder) beside
  // the shipped ones. Returns what says which files were refused, and why.
  [[nodiscard]] async::Task<std::vector<std::string>> loadUserContests();
  // The boot step that finds (or makes) the history database and opens it, so that a file that cannot be
  // opened is known before a run needs it. Returns what the user should be warned of.
  [[nodiscard]] async::Task<std::vector<std::string>> openDatabase();

  [[nodiscard]] const platform::Directories& directories() const { return _ports.directories; }
  // The folders where the program keeps what it must not lose (its settings and contests, its database,
  // its logs, the operator's recordings): no export may write into them.
  [[nodiscard]] std::vector<std::filesystem::path> ownFolders() const;
  // Verifies run files with the simulator installed beside this program.
  [[nodiscard]] contest_run::RunVerifier runVerifier() const {
    return {_ports.directories.executableFolder() / "voxtrel-sim", _ports.directories.temporary(),
            _ports.directories.applicationSupport()};
  }
  // The run files imported into "Results" with their verdicts ("results" in the data folder), verified
  // with `runVerifier`; made on first use.
  [[nodiscard]] contest_run::ImportedResults& importedResults();
  [[nodiscard]] platform::AssetBundle& assets() { return _ports.assets; }
  [[nodiscard]] platform::KeyboardHook& keyboard() { return _ports.keyboard; }
  [[nodiscard]] audio::AudioPlayer& player() { return _player; }
  [[nodiscard]] audio::AudioLoader& audioLoader() { return _audioLoader; }
  // The operator's own recordings, in "voice" of the data folder; the loader speaks with them.
  [[nodiscard]] audio::OperatorRecordings& operatorRecordings() { return *_recordings; }
  // Speaks with the recordings of another folder instead (the simulator's --operator-voice).
  void useOperatorRecordings(const std::filesystem::path& folder);
  [[nodiscard]] db::AppDatabase& database() { return _database; }
  [[nodiscard]] dxcc::DxccManager& dxcc() { return _dxcc; }
  [[nodiscard]] callsign::CallsignLoader& callsigns() { return _callsigns; }
  // The boot step that reads the operator's MASTER.SCP and the call history of the chosen contest (in the
  // configuration folder), off the loop, and again whenever another contest is chosen. Returns what says which
  // files were refused, and why.
  [[nodiscard]] async::Task<std::vector<std::string>> loadContestCallFiles();
  // Uses these files instead (the simulator's --scp and --call-history); from the next run on.
  void useContestCallFiles(callsign::ContestCallFiles files) { _callFiles = std::move(files); }
  [[nodiscard]] const callsign::ContestCallFiles& contestCallFiles() const { return _callFiles; }
  // Whether a call of a check list could call the operator: a station of a country the prefix table knows.
  [[nodiscard]] callsign::IsCaller isCaller() const;
  // Copies a file the operator chose into its place (the check list, or the call history of `contestId`)
  // and reads it again; raises `callsign::CallFileRefused` for one that cannot be used.
  [[nodiscard]] async::Task<void> installContestCallFile(std::filesystem::path chosen, std::string contestId);
  [[nodiscard]] contest_run::ContestInputHandler& inputHandler() { return _inputHandler; }
  [[nodiscard]] bool hasPreferences() const { return _preferences != nullptr; }
  // Only after `openPreferences`.
  [[nodiscard]] platform::PreferencesStore& preferences();
  [[nodiscard]] settings::AppSettings& settings();
  [[nodiscard]] contest_run::ContestDataManager& dataManager();
  [[nodiscard]] contest_run::ContestManager& contestManager();

 private:
  struct RunServices;
  RunServices& _runServices();

  EnginePorts _ports;
  audio::AudioPlayer _player{_ports.audioEngine};
  audio::AudioLoader _audioLoader{_ports.assets};
  std::shared_ptr<audio::OperatorRecordings> _recordings;
  std::unique_ptr<platform::JsonFilePreferencesStore> _preferences;
  std::unique_ptr<settings::AppSettings> _settings;
  db::DatabaseLocator _databaseLocator{_ports.directories};
  // Where the database was found, once it was.
  std::optional<std::filesystem::path> _databaseFolder;
  db::AppDatabase _database{[this] { return _databaseLocator.ensureDatabaseReady(); }};
  dxcc::DxccManager _dxcc{_database};
  callsign::CallsignLoader _callsigns{_ports.assets};
  callsign::ContestCallFiles _callFiles;
  // The contest whose call history `_callFiles` holds (or is being read), and the watch for another.
  std::string _callFilesContest;
  async::Subscription _contestChanges;
  contest_run::ContestInputHandler _inputHandler;
  std::unique_ptr<RunServices> _run;
  std::unique_ptr<contest_run::ImportedResults> _results;
};

}  // namespace voxtrel
