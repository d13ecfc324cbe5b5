// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/contest_manager.h"

#include <algorithm>
#include <utility>

#include "common/normalize_callsign.h"
#include "common/random_uuid.h"
#include "contest_run/run/band_run_figures.h"
#include "contest_type/qso_duplicates.h"
#include "contest_run/world/caller_voice.h"
#include "contest_run/world/heard_again.h"
#include "contest_run/run/run_record.h"
#include "contest_run/run/run_seeds.h"
#include "contest_type/contest_registry.h"
#include "logging/log.h"
#include "async/main_loop.h"
#include "async/worker_pool.h"
#include "platform/package_info.h"
#include "training/training_profile.h"

namespace voxtrel::contest_run {
namespace {

// Runs one practice session at a time through the phases idle, starting and running, and plays
// single callers again while idle. A start suspends while it loads a replay and prepares audio,
// then builds the record, the timeline and the session in that order, since each leans on the one
// before. Stopping tears these down synchronously and leaves the review and event log to detached
// tasks. Coroutines that may outlive the manager hold a watch on `_life` and check it after
// suspending, before they touch members again. Run ids keep late callbacks of an earlier run from
// acting on the current one.
constexpr const char* kCategory = "contest";

// Wall time comes from the main loop and is cut to whole microseconds to fit `UtcTime`.
UtcTime utcNow() { return std::chrono::time_point_cast<std::chrono::microseconds>(async::mainLoop().wallNow()); }

}  // namespace

// The timer's callback captures `this`, which is sound because the manager owns the timer and
// cannot be copied.
ContestManager::ContestManager(ContestDataManager& data, platform::KeyboardHook& keyboard)
    : _data(data), _keyboard(keyboard), _contestTimer([this] { stopContest(kDurationElapsed); }) {}

// Ends `_life` first, so a suspended start, review or replay returns at its next check instead of
// using members that are gone. The player belongs to `_data` and outlives the manager, so its
// segment hook, which holds a raw pointer to the timeline, must be removed here.
ContestManager::~ContestManager() {
  _life.end();
  _contestTimer.stop();
  if (_timeline) _timeline->finish();
  if (_runningManager) _runningManager->stop();
  _data.audioPlayer.endSegmentsAsRecorded(nullptr);
}

// Guards `_start` with the phase: it becomes `starting` before the first suspension, so a second
// call made meanwhile returns at once. `_start` sets `running` itself on success; a phase still at
// `starting` afterwards therefore means the run was refused or failed.
async::Task<void> ContestManager::startContest(training::StartRequest request) {
  // Loading a replay log suspends the start; a second press meanwhile must not start a second session.
  if (_phase != Phase::idle) {
    logging::log().debug("start ignored: a run is already starting or running", kCategory);
    co_return;
  }
  // A caller played again is cut short: the player is the run's now.
  _hearing->end();
  _playingAgain = false;
  _phase = Phase::starting;
  // Taken before the first suspension, because `_life` itself can't be read once the manager is
  // destroyed.
  const async::LifeToken::Watch life = _life.watch();
  std::exception_ptr failure;
  try {
    co_await _start(life, std::move(request));
  } catch (...) {
    // The error is held back until the phase has been reset; rethrowing here would leave the
    // manager stuck in `starting` and refuse every later start.
    failure = std::current_exception();
  }
  // A start refused (or failed) leaves the manager idle.
  if (!life.ended() && _phase == Phase::starting) _phase = Phase::idle;
  if (failure) std::rethrow_exception(failure);
}

// Builds a run step by step and returns early to refuse it, leaving the phase for `startContest`
// to reset. The first part only reads settings and the replay log; from `_prepareAudio` on, the
// player and the timer are active, so a later refusal has to undo them.
async::Task<void> ContestManager::_start(async::LifeToken::Watch life, training::StartRequest request) {
  auto& settings = _data.appSettings;
  const std::string runId = randomUuid();
  _currentRunId = runId;
  _data.inputHandler.clear();

  const std::optional<std::string>& replayRunId = request.replayOf;
  const std::string& challenge = request.challenge;
  std::vector<training::TrainingRunEvent> recorded;
  if (replayRunId) {
    try {
      // With `failsAll` an unreadable log throws as a whole. `recorded` then stays empty and the
      // run goes on from seeds, as it does for a log without answers.
      recorded = co_await RunRecord::load(_data.appDatabase, *replayRunId, RunRecord::Unreadable::failsAll);
    } catch (const std::exception& error) {
      logging::log().warn("replay log unavailable, falling back to practice seeds", kCategory);
      logging::log().error("failed to load replay log", kCategory, error, {{"replayRunId", *replayRunId}});
    }
    if (life.ended()) co_return;
  }

  training::RunChoices choices = request.choices;
  const contest_type::ContestDefinition& definition = contest_type::ContestRegistry::byId(choices.contestId);
  // As this version reads them: an unknown contest, mode or difficulty is recorded as the one played.
  choices.contestId = std::string(definition.id());
  // The ids are rewritten from the parsed values, so metadata, log and review agree with what is
  // actually played.
  choices.modeId = std::string(training::id(choices.mode()));
  const training::TrainingDifficulty difficulty = choices.difficulty();
  choices.difficultyId = std::string(training::id(difficulty));

  const auto [questionSeed, audioSeed] = decideRunSeeds(settings, request, async::mainLoop().wallNow());

  const std::string station = settings.stationCallsign();
  std::shared_ptr<const contest_type::ContestType> contestType = definition.buildContestType(
      _data.dxccManager, station, settings.stationExchangeConfig(std::string(definition.id())));
  // The same metadata later goes into the review, so it fixes the settings as they were at the
  // start. `ownCallFiles` is false for a challenge, whatever files are loaded.
  training::TrainingRunMetadata metadata{
      .runId = runId,
      .choices = choices,
      .contestName = std::string(definition.name()),
      .band = std::string(definition.band().name),
      .questionSeed = questionSeed,
      .audioSeed = audioSeed,
      .challenge = challenge,
      .drill = request.drill,
      .replayOf = replayRunId.value_or(std::string()),
      .settings =
          training::RunSettings{
              .minutes = settings.contestDuration(),
              .stationCallsign = station,
              .stationExchange = settings.stationExchangeConfig(std::string(definition.id())).values(),
              .phonicType = audio::index(settings.phonicType()),
              .ownCallFiles =
                  challenge.empty() && (_data.callFiles.masterScp || _data.callFiles.callHistoryOf(definition.id()))},
      .appVersion = platform::packageInfo().version,
      .startedAt = utcNow()};
  _metadata = metadata;
  _contestType = contestType;

  // The size is read before an empty source is dropped. From here on a null `replay` means that
  // callers are generated from the seeds.
  auto replay = std::make_unique<training::ReplayAnswerSource>(training::ReplayAnswerSource::fromEvents(recorded));
  const std::size_t recordedAnswerCount = replay->size();
  if (replay->empty()) replay.reset();
  // A requested replay with 12 recorded answers gives "recorded-replay", one with none gives
  // "seed-replay", and a run without `replayOf` gives "live".
  _answerSource = replay ? "recorded-replay" : (replayRunId ? "seed-replay" : "live");
  if (replayRunId && !replay) {
    logging::log().warn("No recorded answers available; starting practice from seed", kCategory,
                        {.fields = {{"runId", runId}, {"replayRunId", *replayRunId}}});
  }

  // Only generated callers need the pool; a recorded replay brings its own. Entries that normalize
  // to nothing don't count, so a pool of blank lines is refused like an empty one.
  if (!replay) {
    const auto& pool = _data.callsignLoader.callsigns();
    const bool anyCallsign =
        std::any_of(pool.begin(), pool.end(), [](const std::string& call) { return !normalizeCallsign(call).empty(); });
    if (!anyCallsign) {
      logging::log().warn("Cannot start training with an empty callsign pool", kCategory);
      co_return;
    }
  }

  logging::log().info("Training started", kCategory,
                      {{"runId", runId},
                       {"contestId", choices.contestId},
                       {"band", metadata.band},
                       {"mode", choices.modeId},
                       {"difficulty", choices.difficultyId},
                       {"questionSeed", questionSeed},
                       {"audioSeed", audioSeed},
                       {"replayRunId", replayRunId},
                       {"answerSource", _answerSource},
                       {"recordedAnswerCount", recordedAnswerCount}});

  // A whole-band run gets the on-air sound even when that choice is off.
  const training::AudioTrainingProfile profile = training::AudioTrainingProfile::fromDifficulty(
      audioSeed, difficulty, settings.audioVolume(), choices.onAirSound || choices.wholeBand, choices.lifelikeCallers);
  // Audio is made ready before the timer starts, so loading time is not taken out of the contest's
  // duration.
  co_await _prepareAudio(life, profile);
  if (life.ended()) co_return;
  // A replay's clock ticks when the recorded run's did.
  _contestTimer.start(settings.contestDuration(), _replayedTimings ? RunTimeline::ticksOf(*_replayedTimings)
                                                                   : std::map<std::int64_t, std::int64_t>{});
  // `_replayedTimings` has to be read by the timer start above, because `_beginRecord` empties it.
  _contestTypeStream.add(contestType);

  // The last run's session is stopped already; it goes before the new one binds the shared services, and
  // what followed it with it.
  _runningManager.reset();
  _runFollowers.cancelAll();
  // The old hook points into the previous timeline, which `_beginRecord` is about to replace.
  _data.audioPlayer.endSegmentsAsRecorded(nullptr);
  // Must come before the setup, which takes raw pointers to the new record and timeline.
  const std::uint64_t segmentsBefore = _beginRecord(runId);
  ContestRunningManager::Setup setup{
      .runId = runId,
      .contestType = contestType,
      .choices = choices,
      .questionSeed = questionSeed,
      .audioSeed = audioSeed,
      .voiceOf = callerVoiceLookup(_data.dxccManager, choices.worldVoices, metadata.audioSeed),
      .drill = metadata.drill,
      .replay = std::move(replay),
      .onExhausted =
          [this, runId](const std::string& reason) {
            // Ignores an exhausted source that reports after another run has taken over.
            if (runId == _currentRunId) stopContest(reason);
          },
      .recorder = _record.get(),
      .qsoStores = _qsoStores,
      .challenge = !metadata.challenge.empty(),
      .timeline = _timeline.get()};
  // Building the session can already find that no caller is available, which is a refusal and not
  // an error. Other exceptions pass through to `startContest`.
  try {
    _runningManager = std::make_unique<ContestRunningManager>(std::move(setup), _data, _contestTimer, _keyboard);
  } catch (const training::AnswerSourceExhausted& exhausted) {
    // Calls enough, but none that may call in this contest (his own list of calls the prefix table cannot
    // place, or of stations the contest does not let work him): refused as an empty pool is.
    logging::log().warn("Cannot start training: no caller of the callsign pool can call in this contest", kCategory,
                        {.fields = {{"contestId", choices.contestId}, {"reason", exhausted.reason()}}});
    // Undoes the clock and the audio started above; `startContest` then returns the phase to idle.
    _contestTimer.stop();
    _silencePlayer();
    co_return;
  }
  // Needs the finished session, whose scores, QSO states and radio it subscribes to.
  _followRun(runId, segmentsBefore);

  // The run id and check list go out before the phase changes, and the running flag goes out last,
  // so a listener told that the run is on finds the id, the session and the phase already in
  // place.
  _contestRunIdStream.add(runId);
  _checkListStream.add(_runningManager->checkList());
  _phase = Phase::running;
  _isContestRunningStream.add(true);
}

// Each suspension is followed by a check of `life` before `_data` is used again. The effects are
// installed before playing starts, so the run's sound has them from its beginning.
async::Task<void> ContestManager::_prepareAudio(async::LifeToken::Watch life, training::AudioTrainingProfile profile) {
  std::unique_ptr<training::AudioTrainingEffects> effects = co_await training::AudioTrainingEffects::prepared(profile);
  if (life.ended()) co_return;
  _data.audioPlayer.setTrainingProfile(std::move(effects));
  co_await _data.audioLoader.warmOperatorVoice();
  if (life.ended()) co_return;
  co_await _data.audioPlayer.startPlay();
}

// Creates the record and the timeline that reports its marks to it, and for a replay hooks the
// clock and the player to that timeline. The replayed marks and inputs are moved out with
// `std::exchange`, so they serve this run only and the next one is live unless `replayTimings` is
// called again.
std::uint64_t ContestManager::_beginRecord(const std::string& runId) {
  auto record = std::make_unique<RunRecord>(_contestTimer, runId, _answerSource);
  _timeline = std::make_unique<RunTimeline>(
      _contestTimer, [record = record.get()](const RunTimeline::Mark& mark) { record->marked(mark); },
      std::exchange(_replayedTimings, std::nullopt), std::exchange(_replayedInputs, {}));
  // Moving the pointer leaves the record where it is, so the raw pointer captured by the
  // timeline's callback stays valid.
  _record = std::move(record);
  // The run's segments are counted from its first.
  const std::uint64_t segmentsBefore = _data.audioPlayer.queuedSegments();
  // In a replay the timeline decides when a tick is let through, which keeps ticks in the recorded
  // order with the other waits.
  if (_timeline->isReplay()) {
    _contestTimer.tickInTurns([timeline = _timeline.get()](std::int64_t second, std::function<void()> tick) {
      timeline->tickInTurn(second, std::move(tick));
    });
    _data.audioPlayer.endSegmentsAsRecorded(
        [timeline = _timeline.get(), segmentsBefore](std::uint64_t number, std::function<void()> end) {
          // Player numbers are turned into run numbers: with 40 segments queued before the run,
          // segment 43 is the run's third. Segment 40 or lower returns false and never reaches the
          // timeline.
          return number > segmentsBefore && timeline->endSegment(number - segmentsBefore, std::move(end));
        });
  }
  return segmentsBefore;
}

// Connects the new session to the long-lived channels. Clock and segment events count only while
// this run is current and in the running phase, so ticks during the start and events after the
// stop leave no marks. `segmentsBefore` gives segments the same run-relative numbers as in
// `_beginRecord`.
void ContestManager::_followRun(const std::string& runId, std::uint64_t segmentsBefore) {
  _runFollowers += _contestTimer.elapseTimeStream().listen([this, runId](std::chrono::seconds elapsed) {
    if (runId == _currentRunId && _phase == Phase::running) _timeline->ticked(elapsed.count());
  });
  _runFollowers += _data.audioPlayer.segmentEndStream().listen([this, runId, segmentsBefore](std::uint64_t number) {
    if (runId == _currentRunId && _phase == Phase::running && number > segmentsBefore)
      _timeline->segmentEnded(number - segmentsBefore);
  });
  _runFollowers += _data.audioPlayer.segmentStartStream().listen(
      [record = _record.get()](const audio::AudioPlayer::SegmentStart& start) {
        // The operator's own transmissions are left out; only the start of other audio is
        // recorded.
        if (!start.isMyAudio) record->airStarted(start);
      });
  // Assigning the subscription replaces the previous run's, so `_rowsStream` no longer follows the
  // old rows.
  _runRows = _data.appDatabase.watchQsosOfRun(
      runId, [this](const std::vector<db::QsoTableData>& rows) { _rowsStream.add(rows); });
  auto& score = _runningManager->scoreManager();
  _runFollowers += score.rawScoreStream().listen([this](const contest_type::ScoreData& s) { _rawScoreStream.add(s); });
  _runFollowers +=
      score.verifiedScoreStream().listen([this](const contest_type::ScoreData& s) { _verifiedScoreStream.add(s); });
  _runFollowers += _runningManager->qsoStateStream().listen([this](QsoStateKind state) { _qsoStateStream.add(state); });
  // Only a whole-band run has a radio. Its present frequency is sent once by hand below, so the
  // screens have a value before the first tuning.
  if (Vfo* vfo = _runningManager->vfo()) {
    _runFollowers += vfo->onTuned([this](std::int64_t hz) { _vfoStream.add(hz); });
    _runFollowers += _runningManager->bandMap()->onChanged(
        [this](const std::vector<BandMapEntry>& entries) { _bandMapStream.add(entries); });
    _vfoStream.add(vfo->hz());
  }
  // Sent for each run, so entries left from an earlier band run disappear from the screens.
  _bandMapStream.add({});
}

// The segment hook goes first, so that stopping the player does not run into the timeline's holds.
void ContestManager::_silencePlayer() {
  _data.audioPlayer.endSegmentsAsRecorded(nullptr);
  _data.audioPlayer.setTrainingProfile(nullptr);
  _data.audioPlayer.stopPlay();
}

// The static empty list gives the returned reference something lasting to refer to before the
// first run.
const std::vector<training::TrainingRunEvent>& ContestManager::events() const {
  static const std::vector<training::TrainingRunEvent> none;
  return _record ? _record->answers() : none;
}

SingleCallRunStatePtr ContestManager::currentState() const {
  return _runningManager ? _runningManager->currentState() : nullptr;
}

void ContestManager::sendOperationEvent(OperationEvent event) {
  // The phase is tested first, so `endIfOver` is asked only during a run. When it reports that
  // time is up, the command is dropped.
  if (_phase != Phase::running || !_runningManager || _contestTimer.endIfOver()) return;
  _runningManager->contestOperationEventHandler().handleOperationEvent(event).detach();
}

void ContestManager::tune(std::int64_t hz) {
  if (_phase == Phase::running && _runningManager) _runningManager->tune(hz);
}

// Relative to the present frequency: -100 from 14025000 tunes to 14024900. Without a radio nothing
// happens, and `tune` still checks that the run is going.
void ContestManager::tuneBy(std::int64_t deltaHz) {
  if (const auto hz = vfoHz()) tune(*hz + deltaHz);
}

std::optional<std::int64_t> ContestManager::vfoHz() const {
  if (!_runningManager || _runningManager->vfo() == nullptr) return std::nullopt;
  return _runningManager->vfo()->hz();
}

const std::vector<BandMapEntry>& ContestManager::bandMap() const {
  static const std::vector<BandMapEntry> none;
  if (!_runningManager || _runningManager->bandMap() == nullptr) return none;
  // `as_const` selects the read-only accessor, as this method has no business changing the map.
  return std::as_const(*_runningManager).bandMap()->entries();
}

bool ContestManager::markStation() {
  return _phase == Phase::running && _runningManager && _runningManager->markStation();
}

// A frequency from `vfoHz` proves that the session exists and has a radio; the code relies on such
// a session having a band map too. It only looks up the entry and does not tune, and it also works
// on the kept session of a stopped run.
std::optional<BandMapEntry> ContestManager::nextStation(TuneDirection direction) const {
  const auto hz = vfoHz();
  if (!hz) return std::nullopt;
  const BandMap& map = *std::as_const(*_runningManager).bandMap();
  return direction == TuneDirection::up ? map.nextAbove(*hz) : map.nextBelow(*hz);
}

// Ends the run once: the phase check turns a second stop, or one that comes during a start, into
// nothing. Everything up to the channels happens synchronously, and saving goes on in detached
// tasks.
void ContestManager::stopContest(const std::string& reason) {
  if (_phase != Phase::running) return;
  // The operator's stop is his input; the run's own end is not.
  if (reason == kStopped) {
    // Recorded before the clock stops and the timeline finishes, so the stop carries the run time
    // at which it was given.
    _record->operatorInput({.atMs = _contestTimer.runTimeNow().count(),
                            .second = _contestTimer.elapsed().count(),
                            .command = std::string(OperatorInput::kStop)});
  }
  logging::log().info(
      "Training stopped", kCategory,
      {{"runId", _currentRunId},
       {"elapsedMs", std::chrono::duration_cast<std::chrono::milliseconds>(_contestTimer.elapsed()).count()},
       {"answerCount", _record->answers().size()},
       {"reason", reason}});
  _contestTimer.stop();
  if (_timeline) _timeline->finish();
  if (_runningManager) _runningManager->stop();
  _silencePlayer();
  // Set before the channels speak, so a listener that asks `isContestRunning` already gets false
  // and may start a new run.
  _phase = Phase::idle;
  _checkListStream.add(nullptr);
  _isContestRunningStream.add(false);
  // With the band map as it stands now, as the run ends.
  std::optional<training::BandRunReview> bandRun;
  // Figures are taken here because they need the record's answers, which go away with its event
  // log below.
  if (_metadata->choices.wholeBand) {
    bandRun = bandRunFigures(_record->answers(), _record->otherEvents(), bandMap());
    if (_runningManager) bandRun->bustedSpotsLogged = _runningManager->bustedSpotsLogged();
  }
  // The task gets its own metadata, contest type and events by value, so a new run replacing the
  // members does not disturb it. The hold keeps `whenSaved` waiting until the task is done.
  _saveReview(_life.watch(), _saves.hold(), *_metadata, _contestType, reason, _record->otherEvents(),
              _runningManager ? _runningManager->checkList() : nullptr, std::move(bandRun))
      .detach();
  // Comes last because `takeEventLog` empties the record that the figures and the review have just
  // read.
  RunRecord::persist(_data.appDatabase, _saves.hold(), _metadata->runId, _record->takeEventLog()).detach();
}

async::Task<void> ContestManager::whenSaved() {
  // The local copy lives in the coroutine's frame, so the wait does not depend on the manager
  // still being there.
  const async::PendingCount saves = _saves;
  co_await saves.idle();
}

// Waits for pending QSO rows, scores them twice (as logged and as checked), adds what the events
// tell, then saves and announces the review. It gives up silently once the manager is gone.
async::Task<void> ContestManager::_saveReview(async::LifeToken::Watch life,
                                              [[maybe_unused]] async::PendingCount::Hold saving,
                                              training::TrainingRunMetadata metadata,
                                              std::shared_ptr<const contest_type::ContestType> contestType,
                                              std::string reason, std::vector<training::TrainingRunEvent> events,
                                              std::shared_ptr<const callsign::CheckPartial> checkList,
                                              std::optional<training::BandRunReview> bandRun) {
  // Outlives the manager only as far as the database; the settings and the channel belong to the manager's
  // owner and may be gone.
  db::AppDatabase& database = _data.appDatabase;
  // A QSO entered just before the stop may still be on its way to the table.
  const async::PendingCount qsoStores = _qsoStores;
  co_await qsoStores.idle();
  if (life.ended()) co_return;
  std::vector<db::QsoTableData> rows;
  try {
    // If this fails, `rows` stays empty and the scores below are calculated from no QSOs.
    rows = co_await database.qsosOfRun(metadata.runId);
  } catch (const std::exception& error) {
    // The review still says how the run ended; the history keeps it without the QSOs it could not read.
    logging::log().error("failed to read the run's QSOs for its review", kCategory, error, {{"runId", metadata.runId}});
  }
  if (life.ended()) co_return;
  const auto& calculator = contestType->scoreCalculator();
  training::TrainingRunReview review = training::TrainingRunReview::fromQsos(
      std::move(reason), std::move(metadata), rows, calculator.calculateScore(rows).score,
      calculator.calculateCheckedScore(rows).score, utcNow());
  review.noteCallerBehaviours(events);
  if (checkList) {
    review.noteAssistedResults(rows, events, [&](std::string_view call) { return checkList->contains(call); });
  }
  review.bandRun = std::move(bandRun);
  // Saved before it is announced, so a listener finds it in the settings; the review is moved away
  // only in the last step.
  _data.appSettings.saveSessionReview(review);
  _reviewStream.add(std::move(review));
}

// Finds the caller in the stored event log, renders him anew and plays him as a single segment. It
// suspends several times, and a new replay, a stop or a starting run in between ends `hearing`,
// which the checks after those waits turn into `stopped`.
async::Task<ContestManager::HearAgainOutcome> ContestManager::hearAgain(training::TrainingRunMetadata run,
                                                                        std::string trueCall,
                                                                        std::int64_t elapsedSeconds) {
  if (_phase != Phase::idle) co_return HearAgainOutcome::runGoing;
  stopHearingAgain();
  const async::LifeToken::Watch life = _life.watch();
  // Must be taken after `stopHearingAgain`, which ends the old token and installs a new one; a
  // watch taken earlier would be ended already.
  const async::LifeToken::Watch hearing = _hearing->watch();
  // A run that just stopped may still be writing its event log.
  co_await whenSaved();
  if (life.ended() || hearing.ended()) co_return HearAgainOutcome::stopped;
  std::vector<training::TrainingRunEvent> events;
  try {
    // `skipped` passes over unreadable entries, as one good entry for this caller is enough here.
    // If the load throws, the empty list leads to `notRecorded`.
    events = co_await RunRecord::load(_data.appDatabase, run.runId, RunRecord::Unreadable::skipped);
  } catch (const std::exception& error) {
    logging::log().warn("event log unreadable, nothing to play again", kCategory,
                        {.error = error, .fields = {{"runId", run.runId}}});
  }
  if (life.ended() || hearing.ended()) co_return HearAgainOutcome::stopped;
  // The caller served last before the QSO was logged: a call can come back later in a run.
  const training::TrainingRunEvent* served = nullptr;
  for (const auto& event : events) {
    if (event.type != "answer" || event.callsign != trueCall) continue;
    // Keeps the latest match up to the end of the logged second. For 75 seconds the limit is 76000
    // ms, so of matches at 20000, 70000 and 90000 the one at 70000 wins. The first match is taken
    // whatever its time, as a fallback.
    if (served == nullptr || event.elapsedMs <= (elapsedSeconds + 1) * 1000) served = &event;
  }
  if (served == nullptr || !served->heard) co_return HearAgainOutcome::notRecorded;
  // Read now because `run` is moved into the rendering below; the voice lookup is built beforehand
  // for the same reason.
  const bool onAir = run.choices.onAirSound;
  auto voiceOf = callerVoiceLookup(_data.dxccManager, run.choices.worldVoices, run.audioSeed);
  audio::PcmBuffer pcm = co_await renderHeardAgain(*served->heard, std::move(run), _data.appSettings.audioVolume(),
                                                   _data.audioLoader, std::move(voiceOf), hearing);
  // The receiver pass runs on a worker, so the main loop isn't held up by the computation.
  if (onAir) pcm = co_await async::onWorker([pcm = std::move(pcm)] { return throughReceiver(pcm); });
  if (life.ended() || hearing.ended()) co_return HearAgainOutcome::stopped;
  if (_phase != Phase::idle) co_return HearAgainOutcome::runGoing;
  co_await _data.audioPlayer.startPlay();
  // As the operator's own: outside a run nothing else is added to it, and it passed its receiver already.
  const std::uint64_t samples = audio::sampleCount(pcm);
  _data.audioPlayer.addAudioData(std::move(pcm), {.isMyAudio = true, .isResetCurrentStream = true});
  // Set only once the audio is queued; a replay that ends earlier leaves `stopHearingAgain` no
  // player to stop.
  _playingAgain = true;
  logging::log().info("Caller played again", kCategory,
                      {{"call", trueCall}, {"samples", static_cast<std::int64_t>(samples)}});
  co_return HearAgainOutcome::playing;
}

// Ends the token even when nothing is audible, which also cancels a replay still being loaded or
// rendered. The fresh token is for the next one.
void ContestManager::stopHearingAgain() {
  _hearing->end();
  _hearing = std::make_unique<async::LifeToken>();
  if (!_playingAgain) return;
  _playingAgain = false;
  // Once a run is starting or running the player belongs to it and must not be stopped from here.
  if (_phase != Phase::idle) return;
  _data.audioPlayer.stopPlay();
  logging::log().info("Caller played again is stopped", kCategory);
}

}  // namespace voxtrel::contest_run
