// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulation.h"

#include <chrono>

#include "app/engine.h"
#include "app/flows/history_mistakes.h"
#include "app/flows/run_log_export.h"
#include "app/flows/station_exchange_entry.h"
#include "audio/mixer_audio_engine.h"
#include "audio/speaker_table.h"
#include "logging/app_logger.h"
#include "logging/log.h"
#include "logging/log_directory.h"
#include "logging/session_header.h"
#include "common/normalize_callsign.h"
#include "platform/export_target.h"
#include "platform/file_asset_bundle.h"
#include "platform/held_temporary.h"
#include "async/main_loop.h"
#include "platform/scripted_keyboard_hook.h"
#include "async/virtual_event_loop.h"
#include "contest_type/contest_registry.h"
#include "training/start_request.h"
#include "simulated_operator.h"
#include "timeline_operator.h"
#include "contest_run/verify/stored_run_file.h"
#include "contest_run/verify/run_verification.h"
#include "platform/package_info.h"
#include "run_file_options.h"
#include "wav_stream_writer.h"

namespace voxtrel::sim {
namespace {
using namespace std::chrono_literals;

// The mix is pulled this much at a time, as a sound card's buffer would take it.
constexpr auto kStep = 20ms;
// Must cover the same time as kStep, or the sound would drift from the clock. At 24 kHz this is
// 24000 * 20 / 1000 = 480 samples.
constexpr std::size_t kSamplesPerStep = audio::kSampleRate * 20 / 1000;
// After the run ends, its review is saved; it has this long in virtual time to arrive.
constexpr auto kReviewWait = 30s;

// The mixer's output when the program itself pulls the mix.
class PulledOutput final : public audio::MixerOutput {
 public:
  // There is no device to open: the run loop calls the mixer itself, so sound moves on only in
  // step with the virtual clock.
  void open() override {}
  void close() noexcept override {}
};

// Virtual time only moves on once nothing is still being made.
void settle(async::VirtualEventLoop& loop) {
  // The limit turns work that hangs into an exception instead of a run that never returns.
  if (!loop.runUntilQuiet(60s)) throw std::runtime_error("background work never finished");
}

// A folder of this run's own, removed with everything in it afterwards; held while the run lives, so that
// the window removes it at its next start should the run be killed.
platform::HeldTemporaryFolder temporaryFolder() {
  return platform::HeldTemporaryFolder(std::filesystem::temp_directory_path(), contest_run::kSimulatorFolderPrefix);
}

// Runs `task` to its end, moving virtual time on from timer to timer while it waits; raises what it raised.
void runToEnd(async::VirtualEventLoop& loop, async::Task<void> task) {
  bool done = false;
  std::exception_ptr failure;
  [](async::Task<void> inner, bool& finished, std::exception_ptr& error) -> async::Task<void> {
    try {
      co_await std::move(inner);
    } catch (...) {
      error = std::current_exception();
    }
    finished = true;
  }(std::move(task), done, failure)
                                                                                .detach();
  settle(loop);
  while (!done) {
    if (!loop.advanceToNextTimer()) throw std::runtime_error("a start-up step never finished");
    settle(loop);
  }
  if (failure) std::rethrow_exception(failure);
}

// An export that cannot be written is said before the run, not after it.
void refuseUnwritableExports(const SimOptions& options, const std::vector<std::filesystem::path>& ownFolders) {
  const std::vector<std::pair<const char*, const std::optional<std::filesystem::path>*>> targets{
      {"--cabrillo", &options.cabrillo}, {"--adif", &options.adif}, {"--audio-out", &options.audioOut}};
  for (const auto& [option, target] : targets) {
    if (!*target) continue;
    if (const auto problem = platform::exportTargetProblem(**target, ownFolders))
      throw OptionError(std::string(option) + ": " + *problem);
  }
}

// The station and his own exchange, entered as the Station card takes them.
void enterStation(settings::AppSettings& settings, const dxcc::DxccManager& dxcc, const SimOptions& options) {
  settings.setStationCallsign(options.station);
  // A contest that the station cannot take part in would have nobody call him.
  const auto plan =
      contest_type::ContestRegistry::byId(options.choices.contestId).myExchangePlan(dxcc, options.station);
  if (plan.closedMessage) throw OptionError("--station: " + *plan.closedMessage);
  if (!options.exchange) return;
  if (const auto problem =
          app::enterStationExchange(settings, dxcc, options.choices.contestId, options.station, *options.exchange))
    throw OptionError("--exchange: " + *problem);
}

// The check list and call history named on the command line, in place of the profile's own.
void useCallFilesNamed(Engine& engine, const SimOptions& options) {
  callsign::ContestCallFiles files = engine.contestCallFiles();
  auto read = [](const char* option, auto reader, const std::filesystem::path& path) {
    try {
      return reader(path);
    } catch (const callsign::CallFileRefused& refused) {
      throw OptionError(std::string(option) + ": " + path.string() + " is not " + refused.refused().reason);
    }
  };
  if (options.scp) {
    const auto readScp = [isCaller = engine.isCaller()](const std::filesystem::path& path) {
      return callsign::readMasterScpFile(path, isCaller);
    };
    files.useMasterScp(read("--scp", readScp, *options.scp));
  }
  if (options.callHistory) {
    files.useCallHistory(engine.settings().contestId(),
                         read("--call-history", callsign::readCallHistoryFile, *options.callHistory));
  }
  engine.useContestCallFiles(std::move(files));
}

// The saved run's file and log, read as the window reads a run of its history, with what its exports hold.
SimulatedRun finishedRun(async::VirtualEventLoop& loop, Engine& engine, const training::TrainingRunReview& review,
                         const std::filesystem::path& keyFolder) {
  SimulatedRun finished{.review = review};
  runToEnd(loop, [&]() -> async::Task<void> {
    try {
      // Signed with the profile's own key.
      finished.runFile = co_await contest_run::storedRunFile(engine.database(), review, keyFolder);
      finished.log = finished.runFile.qsos;
      co_return;
    } catch (const contest_run::RunFileError& refused) {
      finished.runFileRefused = refused.what();
    }
    finished.log = co_await engine.database().qsosOfRun(review.metadata.runId);
  }());
  const settings::AppSettings& settings = engine.settings();
  finished.stationCallsign = settings.stationCallsign();
  finished.ownFolders = engine.ownFolders();
  finished.exported =
      app::exportedQsos(finished.log, review.metadata, finished.stationCallsign, engine.dxcc(), settings);
  finished.cabrillo = app::cabrilloClaimOf(review, finished.stationCallsign, engine.dxcc(), settings);
  return finished;
}

}  // namespace

SimulatedRun Simulation::run() {
  const platform::HeldTemporaryFolder scratch = temporaryFolder();
  if (_options.profile) {
    std::filesystem::create_directories(*_options.profile);
    return _runIn(ProfileDirectories(*_options.profile, scratch.path()));
  }
  const platform::HeldTemporaryFolder profile = temporaryFolder();
  return _runIn(ProfileDirectories(profile.path(), scratch.path()));
}

SimulatedRun Simulation::_runIn(const ProfileDirectories& directories) {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed(loop);

  // The run's log goes where the program's would, in the profile; standard output carries the review.
  const logging::LogLocation logLocation = logging::resolveLogDirectory(directories);
  auto logger = logging::AppLogger::fileBacked(
      logLocation.directory, logging::sessionHeaderText(logging::buildSessionHeader(logLocation)), loop);
  logging::ScopedLoggerOverride logging(*logger);

  platform::FileAssetBundle assets(_assets);
  audio::MixerAudioEngine audioEngine(loop, [](audio::Mixer&) { return std::make_unique<PulledOutput>(); });
  audioEngine.initialize();
  platform::ScriptedKeyboardHook keyboard;
  Engine engine({.directories = directories, .assets = assets, .audioEngine = audioEngine, .keyboard = keyboard});
  if (_options.operatorVoice) engine.useOperatorRecordings(*_options.operatorVoice);
  engine.openPreferences();
  settings::AppSettings& settings = engine.settings();
  for (const auto& key : settings.keysReadAsDefault())
    _warn("setting " + key + " could not be read and uses its default");
  contest_run::ContestManager& manager = engine.contestManager();

  auto wait = [&loop](async::Task<void> task) { runToEnd(loop, std::move(task)); };
  wait([&]() -> async::Task<void> {
    for (const auto& warning : co_await engine.openDatabase()) _warn(warning);
  }());
  refuseUnwritableExports(_options, engine.ownFolders());
  for (const auto& refused : engine.operatorRecordings().readAll())
    _warn("recording " + refused + "; the generated voice speaks instead");
  wait(engine.dxcc().loadDxcc());
  wait(engine.callsigns().loadCallsigns());
  wait(audio::loadShippedSpeakers(assets));

  std::optional<training::TrainingRunReview> lastRun;
  if (_options.replayLast) {
    const auto history = settings.sessionHistory();
    if (history.empty()) throw OptionError("--replay-last: this profile holds no run to replay");
    if (const auto readable = settings.sessionHistoryReadable(); !readable.front())
      _warn("the newest run of the history cannot be read (see the log); replaying the newest one that can");
    lastRun = history.front();
    // Everything of the run comes from its record, as in the window: its length, station and exchange, and
    // the operator's every key at its millisecond, whatever the robot would do now (his options included).
    wait([&]() -> async::Task<void> {
      try {
        _replayed = co_await contest_run::storedRunFile(engine.database(), *lastRun, directories.applicationSupport());
      } catch (const contest_run::RunFileError& old) {
        _warn(std::string("the run cannot be replayed exactly (") + old.what() + "); the robot works its callers");
      }
    }());
    if (_replayed) useRunFile(_options, *_replayed);
  }
  settings.setContestDuration(_options.minutes);
  enterStation(settings, engine.dxcc(), _options);
  settings.setLockQuestionSeed(false);
  settings.setLockAudioSeed(false);
  // The run the command line asks for, or as the history dialog replays one: the run's choices, seeds and
  // recorded callers. The settings hold its choices, as the window's would.
  training::StartRequest request =
      lastRun ? training::replayRequest(lastRun->metadata) : training::StartRequest{.choices = _options.choices};
  settings.setRunChoices(request.choices);
  // The profile's own check list and call histories, then the files named on the command line; a replay
  // plays the file's run, which drew on none.
  if (!_replayed) {
    wait([&]() -> async::Task<void> {
      for (const auto& refused : co_await engine.loadContestCallFiles()) _warn("call file " + refused + "; left out");
    }());
  }
  if (!_replayed && (_options.scp || _options.callHistory)) useCallFilesNamed(engine, _options);
  if (_options.drill) {
    // "Practice these" of the past sessions: what the profile's history miscopied most.
    app::HistoryMistakes read;
    wait([&]() -> async::Task<void> {
      read = co_await app::historyMistakes(engine.database(), engine.dxcc(), settings.sessionHistory());
    }());
    if (!read.drill) throw OptionError("--drill: this profile's history holds nothing miscopied to drill");
    request.drill = *read.drill;
  }
  if (_replayed) {
    for (const auto& [key, value] : _replayed->stationExchange)
      settings.setStationExchangeValue(_replayed->choices.contestId, key, value);
    settings.setPhonicType(audio::phonicTypeFromIndex(_replayed->phonicType));
    request.drill = _replayed->review.metadata.drill;
  }
  if (_options.questionSeed) request.questionSeed = _options.questionSeed;
  if (_options.audioSeed) request.audioSeed = _options.audioSeed;
  if (_replayed && !_replayed->challenge.empty()) request.challenge = _replayed->challenge;
  if (!_challengeWeek.empty()) request.challenge = _challengeWeek;

  std::optional<training::TrainingRunReview> review;
  const async::Subscription reviews =
      manager.reviewStream().listen([&](const training::TrainingRunReview& saved) { review = saved; });

  // A file's run was played elsewhere (in a window, on a loaded machine): its waits end when they did there.
  // The profile's own last run was played here, in this virtual time, which ends them as it did; its inputs
  // come in their turn all the same.
  if (_replayed) {
    manager.replayTimings(lastRun ? std::nullopt : _replayed->settled, _replayed->inputs);
  }
  wait(manager.startContest(std::move(request)));
  if (!manager.isContestRunning()) throw std::runtime_error("the run did not start (see the log)");

  std::optional<WavStreamWriter> audioOut;
  if (_options.audioOut) audioOut.emplace(*_options.audioOut);
  SimulatedOperator robot(manager, engine.inputHandler(), keyboard, engine.player(),
                          {.copyErrors = _options.copyErrors,
                           .reaction = std::chrono::milliseconds(_options.reactionMs),
                           .typingCps = _options.typingCps,
                           .asks = _options.asks},
                          manager.metadata()->questionSeed);
  std::optional<TimelineOperator> replayed;
  if (_replayed) {
    replayed.emplace(manager, engine.inputHandler(), keyboard, contest_run::functionKeysFromSettings(settings),
                     _replayed->inputs);
    replayed->start();
  }

  std::vector<std::int16_t> mixed(kSamplesPerStep);
  const std::int64_t total = _options.minutes * 60;
  std::int64_t reported = -1;
  while (manager.isContestRunning()) {
    if (!replayed) robot.observe();
    audioEngine.mixer().mix(mixed);
    if (audioOut) audioOut->write(mixed);
    // What a moment of the run starts on a worker lands at that moment: the same run every time.
    if (!loop.advanceQuietly(kStep, 60s)) throw std::runtime_error("background work never finished");
    const std::int64_t elapsed = manager.contestTimer().elapsed().count();
    if (_progress && elapsed != reported) {
      reported = elapsed;
      _progress(elapsed, total, manager.events().size());
    }
  }
  if (audioOut) audioOut->finish();
  for (auto waited = 0ms; !review && waited < kReviewWait; waited += kStep) {
    loop.advance(kStep);
    settle(loop);
  }
  wait(settings.whenPersisted());
  if (!review) throw std::runtime_error("the run's review was never saved");
  wait(manager.whenSaved());
  SimulatedRun finished = finishedRun(loop, engine, *review, directories.applicationSupport());
  // Steps of the run asleep on a timer wake, find the run over and end, so none is left suspended.
  loop.advance(1s);
  settle(loop);
  return finished;
}

}  // namespace voxtrel::sim
