// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_app_model.h"

#include "audio/audio_engine_startup.h"
#include "audio/speaker_table.h"
#include "logging/log.h"
#include "async/shared_result.h"
#include "async/worker_pool.h"
#include "contest_run/verify/run_verification.h"
#include "platform/held_temporary.h"

namespace voxtrel {
namespace {

constexpr const char* kDxccWarning = "Callsign lookups are unavailable.";

std::string joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  // The separator goes in front of each line once there is text, so "a" and "b" give two lines
  // without a trailing break.
  for (const auto& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

// No keys means no notice at all, rather than an empty one; the three notices below keep the same
// rule.
std::optional<std::string> settingsNotice(const std::vector<std::string>& keys) {
  if (keys.empty()) return std::nullopt;
  std::string names;
  for (const auto& key : keys) names += (names.empty() ? "" : ", ") + key;
  return (keys.size() == 1 ? "A stored setting could not be read and uses its default: "
                           : "Some stored settings could not be read and use their defaults: ") +
         names + ". The file keeps the stored value until the setting is changed.";
}

// A notice names a few; the log names every one, so a folder of broken files never covers the window.
constexpr std::size_t kMostNamedInNotice = 5;

// Seven lines become the first five and "and 2 more: see the log"; exactly five are shown in full,
// so the remainder is never 0.
std::string fewLines(const std::vector<std::string>& lines) {
  if (lines.size() <= kMostNamedInNotice) return joinLines(lines);
  const std::vector<std::string> shown(lines.begin(), lines.begin() + kMostNamedInNotice);
  return joinLines(shown) + "\nand " + std::to_string(lines.size() - kMostNamedInNotice) + " more: see the log";
}

std::optional<std::string> contestNotice(const std::vector<std::string>& refused) {
  if (refused.empty()) return std::nullopt;
  return std::string(refused.size() == 1 ? "A contest file could not be used and was left out:\n"
                                         : "Some contest files could not be used and were left out:\n") +
         fewLines(refused);
}

std::optional<std::string> recordingsNotice(const std::vector<std::string>& refused) {
  if (refused.empty()) return std::nullopt;
  return std::string(refused.size() == 1 ? "A recording of yours is not used; the generated voice speaks instead:\n"
                                         : "Some recordings of yours are not used; the generated voice speaks "
                                           "instead:\n") +
         fewLines(refused);
}

std::optional<std::string> callFilesNotice(const std::vector<std::string>& refused) {
  if (refused.empty()) return std::nullopt;
  return std::string(refused.size() == 1 ? "A check list or call history could not be used and was left out:\n"
                                         : "Some check lists or call histories could not be used and were left "
                                           "out:\n") +
         fewLines(refused);
}

}  // namespace

void MainAppModel::_publish(StartupState state) {
  // Stored before the callback runs, so a listener that looks at the model already finds the new
  // state.
  _state = std::move(state);
  if (_onChange) _onChange(_state);
}

async::Task<void> MainAppModel::load() {
  std::vector<std::string> warnings;
  std::vector<std::string> resetSettings;
  std::vector<std::string> refusedContests;
  std::vector<std::string> refusedRecordings;
  std::vector<std::string> refusedCallFiles;
  // The engine may take its time to open the device; everything else goes on meanwhile.
  auto audioInit = [this] { return audio::initAudio(_audio); };
  async::SharedResult<void> audio([this, audioInit] { return _trace.step("soloud_init", audioInit); });
  [](const async::SharedResult<void>& started) -> async::Task<void> { co_await started.get(); }(audio).detach();
  try {
    auto preferences = [this, &resetSettings, &refusedContests]() -> async::Task<void> {
      _engine.openPreferences();
      resetSettings = _engine.settings().keysReadAsDefault();
      refusedContests = co_await _engine.loadUserContests();
      co_return;
    };
    co_await _trace.step("prefs_ready", preferences);
    auto workers = []() -> async::Task<void> {
      (void)async::workerPool().threadCount();
      co_return;
    };
    co_await _trace.step("worker_manager_init", workers);
    // A verification killed with the window (its simulator dies with it) left its run file and the
    // simulator's folders behind; nothing holds them any more.
    auto removeAbandoned = [temporary = _engine.directories().temporary()] {
      return platform::removeAbandonedTemporaries(
          temporary, {contest_run::kVerifiedFilePrefix, contest_run::kSimulatorFolderPrefix});
    };
    for (const auto& removed : co_await async::onWorker(std::move(removeAbandoned)))
      logging::log().info("abandoned temporary removed", "boot", {{"path", removed.string()}});
    // The database opens on its own thread while the page is built and shown; the prefix table and the
    // callers load behind it, and the window is ready once they are.
    auto database = [this] { return _engine.openDatabase(); };
    async::SharedResult<std::vector<std::string>> opened(
        [this, database] { return _trace.step("db_ready", database); });
    [](const async::SharedResult<std::vector<std::string>>& opening) -> async::Task<void> {
      try {
        (void)co_await opening.get();
      } catch (const std::exception&) {
        // Awaited again below, where its failure stops start-up.
      }
    }(opened)
                                                                            .detach();
    _publish({.kind = StartupState::Kind::shown,
              .settingsNotice = settingsNotice(resetSettings),
              .contestNotice = contestNotice(refusedContests)});
    for (auto& warning : co_await opened.get()) warnings.push_back(std::move(warning));
    try {
      auto dxcc = [this] { return _engine.dxcc().loadDxcc(); };
      co_await _trace.step("dxcc_loaded", dxcc);
    } catch (const std::exception&) {
      // The trace logged the failure; lookups report "not found" from now on.
      warnings.push_back(kDxccWarning);
    }
    auto callsigns = [this] { return _engine.callsigns().loadCallsigns(); };
    co_await _trace.step("callsign_loaded", callsigns);
    refusedCallFiles = co_await _engine.loadContestCallFiles();
    try {
      co_await audio::loadShippedSpeakers(_engine.assets());
    } catch (const std::exception& error) {
      // Callers then speak with their country's accent, as without the voices of the world.
      logging::log().error("speaker table unreadable", "boot", {.error = error});
    }
    auto readRecordings = [&recordings = _engine.operatorRecordings()] { return recordings.readAll(); };
    refusedRecordings = co_await async::onWorker(std::move(readRecordings));
    co_await audio.get();
  } catch (const std::exception& error) {
    logging::log().fatal("startup failed", "boot", error);
    _publish({.kind = StartupState::Kind::failed, .error = error.what()});
    co_return;
  }
  _publish({.kind = StartupState::Kind::ready,
            .warning = warnings.empty() ? std::nullopt : std::optional<std::string>(joinLines(warnings)),
            .recordingsNotice = recordingsNotice(refusedRecordings),
            .callFilesNotice = callFilesNotice(refusedCallFiles)});
  logging::log().info("application ready", "boot");
}

}  // namespace voxtrel
