// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/engine.h"

#include <stdexcept>

#include "app/freed_memory_release.h"
#include "async/worker_pool.h"
#include "contest_type/contest_registry.h"
#include "logging/log.h"
#include "logging/log_directory.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

namespace voxtrel {

// They read the settings, so they come with them.
struct Engine::RunServices {
  // Dereferences `_settings`, so it may be built only once the settings exist.
  RunServices(Engine& engine, platform::KeyboardHook& keyboard)
      : data{engine._audioLoader, engine._player, *engine._settings,    engine._database,
             engine._callsigns,   engine._dxcc,   engine._inputHandler, engine._callFiles},
        manager(data, keyboard) {}

  // The order of these members matters: `manager` is built from `data`, and `freedMemory` from
  // `manager`. Destruction runs the other way, so none outlives what it was built from.
  contest_run::ContestDataManager data;
  contest_run::ContestManager manager;
  FreedMemoryRelease freedMemory{manager};
};

// Sets the default recordings folder at once, so `_recordings` is never null when
// `operatorRecordings` or `ownFolders` dereferences it.
Engine::Engine(EnginePorts ports) : _ports(ports) {
  useOperatorRecordings(_ports.directories.applicationSupport() / "voice");
}

// The engine and the loader share one object. Both are switched here together, so the folder that
// `ownFolders` reports is the one the loader was given.
void Engine::useOperatorRecordings(const std::filesystem::path& folder) {
  _recordings = std::make_shared<audio::OperatorRecordings>(folder);
  _audioLoader.useOperatorRecordings(_recordings);
}

// Defined here because `RunServices` is complete only in this file, and the `unique_ptr` to it
// needs the full type to delete it.
Engine::~Engine() = default;

contest_run::ImportedResults& Engine::importedResults() {
  if (!_results) {
    // Copies of one verifier share its cancels: Cancel ends what the import's verifications started.
    const contest_run::RunVerifier verifier = runVerifier();
    _results = std::make_unique<contest_run::ImportedResults>(
        _ports.directories.applicationSupport() / "results",
        [verifier](std::filesystem::path file) { return verifier.verifyFile(std::move(file)); },
        [verifier] { verifier.cancel(); });
  }
  return *_results;
}

void Engine::openPreferences() {
  // A second opening would replace the store and the settings while the run services still use the
  // first ones.
  if (_preferences) throw std::logic_error("The preferences are already open");
  _preferences = settings::openSettingsStore(_ports.directories.applicationConfig());
  // The order is fixed: the settings are built on the store, the log level is read from the
  // settings, and the run services dereference both the settings and this engine.
  _settings = std::make_unique<settings::AppSettings>(*_preferences);
  logging::log().setVerbose(_settings->verboseLogging());
  _run = std::make_unique<RunServices>(*this, _ports.keyboard);
}

std::vector<std::filesystem::path> Engine::ownFolders() const {
  std::vector<std::filesystem::path> folders;
  try {
    folders.push_back(_ports.directories.applicationConfig());
    folders.push_back(_ports.directories.applicationSupport() / "db");
    folders.push_back(_ports.directories.applicationSupport() / "results");
  } catch (const platform::DirectoryLookupError&) {
    // Without a home there is no such folder to keep exports out of.
  }
  // Known only after `openDatabase` has located it. It may differ from the "db" folder above, and
  // it may also repeat it, which does no harm in a list of folders to keep out of.
  if (_databaseFolder) folders.push_back(*_databaseFolder);
  folders.push_back(_recordings->folder());
  folders.push_back(logging::resolveLogDirectory(_ports.directories).directory);
  return folders;
}

async::Task<std::vector<std::string>> Engine::loadUserContests() {
  const auto folder = _ports.directories.applicationConfig() / "contests";
  // Read off the loop (a folder of files, any of which may be slow to come); added to the list on it.
  auto read = [folder] { return std::make_shared<contest_type::UserContests>(contest_type::readUserContests(folder)); };
  const auto contests = co_await async::onWorker(std::move(read));
  std::vector<std::string> refused;
  // Back on the loop, where the registry is changed. `add` hands back the files it refused; each
  // is logged with its full path and passed on as a message.
  for (const auto& file : contest_type::ContestRegistry::add(std::move(*contests))) {
    logging::log().warn(
        "contest file refused", "contest",
        {.fields = {{"file", (folder / file.file).string()}, {"field", file.field}, {"expected", file.expected}}});
    refused.push_back(file.message());
  }
  co_return refused;
}

// The predicate refers to this engine's `_dxcc`, so it must not outlive the engine. Only a
// negative id means "no known country"; an id of 0 counts as a caller.
callsign::IsCaller Engine::isCaller() const {
  return [&dxcc = _dxcc](std::string_view call) { return dxcc.findCallsignDxccId(call) >= 0; };
}

async::Task<std::vector<std::string>> Engine::loadContestCallFiles() {
  const auto folder = _ports.directories.applicationConfig();
  const std::string contestId = settings().contestId();
  // The history of another contest is read when that contest is chosen.
  if (!_contestChanges.isActive()) {
    // Set up on the first call only. The reloads it starts come through this same method and find
    // the watch active, so watchers do not pile up.
    _contestChanges = settings().watchChanges([this](std::string_view key) {
      if (key == settings::keys::kContestId && settings().contestId() != _callFilesContest) {
        // The engine is passed as a parameter, not captured: the lambda object is gone at the end
        // of this statement, while the coroutine's parameters live in its own frame. Nobody
        // receives the refusals of such a reload, so they show up in the log alone.
        [](Engine& engine) -> async::Task<void> { (void)co_await engine.loadContestCallFiles(); }(*this).detach();
      }
    });
  }
  // Noted before the wait, so that overlapping reads can be told apart. If A is being read when B
  // is chosen, this becomes B; when A's result arrives, A no longer matches and its files are
  // dropped.
  _callFilesContest = contestId;
  // A list of 100,000 calls and a history of many megabytes: read and indexed on a worker.
  auto read = [folder, contestId, isCaller = isCaller()] {
    return std::make_shared<callsign::ReadContestCallFiles>(
        callsign::readContestCallFiles(folder, contestId, isCaller));
  };
  const auto found = co_await async::onWorker(std::move(read));
  std::vector<std::string> refused;
  for (const auto& file : found->refused) {
    logging::log().warn("call file refused", "callsign", {.fields = {{"file", file.file}, {"expected", file.reason}}});
    refused.push_back(file.message());
  }
  // A later choice of contest, read meanwhile or being read, is the one that counts.
  if (contestId == _callFilesContest) _callFiles = std::move(found->files);
  co_return refused;
}

async::Task<void> Engine::installContestCallFile(std::filesystem::path chosen, std::string contestId) {
  const auto folder = _ports.directories.applicationConfig();
  // The other files in use stay as they were read: only the chosen one is read.
  auto install = [chosen, folder, contestId, files = _callFiles, isCaller = isCaller()] {
    return std::make_shared<callsign::ContestCallFiles>(
        callsign::installCallFile(chosen, folder, contestId, files, isCaller));
  };
  // A refused file throws out of the wait, before the assignment, so the files in use stay as they
  // were.
  _callFiles = std::move(*co_await async::onWorker(std::move(install)));
  logging::log().info("call file installed", "callsign", {{"contestId", contestId}});
}

async::Task<std::vector<std::string>> Engine::openDatabase() {
  std::vector<std::string> warnings;
  const db::DatabaseBootstrap located = co_await _databaseLocator.ensureDatabaseReady();
  // Kept for `ownFolders`, so that exports stay out of the folder really in use.
  _databaseFolder = located.directory;
  if (located.warning) warnings.push_back(*located.warning);
  (void)co_await _database.schemaVersion();
  // Both notes are asked for after the schema query above, since they tell how the opening went.
  if (const auto& fallback = _database.fallbackWarning()) warnings.push_back(*fallback);
  if (const auto& merged = _database.mergedNotice()) warnings.push_back(*merged);
  co_return warnings;
}

platform::PreferencesStore& Engine::preferences() {
  if (!_preferences) throw std::logic_error("The preferences are not open yet");
  return *_preferences;
}

settings::AppSettings& Engine::settings() {
  if (!_settings) throw std::logic_error("The preferences are not open yet");
  return *_settings;
}

// The one gate to the run services: calling too early raises a `logic_error` instead of following
// a null pointer.
Engine::RunServices& Engine::_runServices() {
  if (!_run) throw std::logic_error("The run services come with the preferences, which are not open yet");
  return *_run;
}

contest_run::ContestDataManager& Engine::dataManager() { return _runServices().data; }

contest_run::ContestManager& Engine::contestManager() { return _runServices().manager; }

}  // namespace voxtrel
