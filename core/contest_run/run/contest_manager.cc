// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/contest_manager.h"

#include <algorithm>

#include "common/normalize_callsign.h"
#include "common/random_uuid.h"
#include "contest_run/qso_duplicates.h"
#include "contest_run/world/caller_voice.h"
#include "contest_run/world/heard_again.h"
#include "contest_run/run/run_seeds.h"
#include "contest_type/contest_registry.h"
#include "logging/log.h"
#include "async/main_loop.h"
#include "async/worker_pool.h"
#include "platform/package_info.h"
#include "crash/stack_trace.h"
#include "training/training_profile.h"

namespace voxtrel::contest_run {
namespace {

constexpr const char* kCategory = "contest";

UtcTime utcNow() { return std::chrono::time_point_cast<std::chrono::microseconds>(async::mainLoop().wallNow()); }

logging::LogValue::List textList(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

}  // namespace

ContestManager::ContestManager(ContestDataManager& data, platform::KeyboardHook& keyboard)
    : _data(data), _keyboard(keyboard), _contestTimer([this] { stopContest(kDurationElapsed); }) {}

ContestManager::~ContestManager() {
  _life.end();
  _contestTimer.stop();
  if (_timeline) _timeline->finish();
  if (_runningManager) _runningManager->stop();
  _data.audioPlayer.endSegmentsAsRecorded(nullptr);
}

async::Task<void> ContestManager::startContest() {
  // Loading a replay log suspends the start; a second press meanwhile must not start a second session.
  if (_phase != Phase::idle) {
    logging::log().debug("start ignored: a run is already starting or running", kCategory);
    co_return;
  }
  // A caller played again is cut short: the player is the run's now.
  _hearing->end();
  _playingAgain = false;
  _phase = Phase::starting;
  const async::LifeToken::Watch life = _life.watch();
  std::exception_ptr failure;
  try {
    co_await _start(life);
  } catch (...) {
    failure = std::current_exception();
  }
  // A start refused (or failed) leaves the manager idle.
  if (!life.ended() && _phase == Phase::starting) _phase = Phase::idle;
  if (failure) std::rethrow_exception(failure);
}

async::Task<void> ContestManager::_start(async::LifeToken::Watch life) {
  auto& settings = _data.appSettings;
  const std::string runId = randomUuid();
  _currentRunId = runId;
  _data.inputHandler.clear();
  _events.clear();
  _otherEvents.clear();

  const std::optional<std::string> replayRunId = settings.pendingReplayRunId();
  settings.setPendingReplayRunId(std::nullopt);
  const std::optional<training::DrillFocus> drill = settings.pendingDrill();
  settings.setPendingDrill(std::nullopt);
  const std::string challenge = settings.pendingChallenge().value_or(std::string());
  settings.setPendingChallenge(std::nullopt);
  std::vector<training::TrainingRunEvent> recorded;
  if (replayRunId) {
    try {
      recorded = co_await _loadEvents(*replayRunId, Unreadable::failsAll);
    } catch (const std::exception& error) {
      logging::log().warn("replay log unavailable, falling back to practice seeds", kCategory);
      logging::log().error(
          "failed to load replay log", kCategory,
          {.error = error, .fields = {{"replayRunId", *replayRunId}}, .stackTrace = stackTraceOf(error)});
    }
    if (life.ended()) co_return;
  }

  const contest_type::ContestDefinition& definition = contest_type::ContestRegistry::byId(settings.contestId());
  const training::TrainingMode mode = settings.contestMode();
  const training::TrainingDifficulty difficulty = settings.difficulty();

  const auto [questionSeed, audioSeed] = takeRunSeeds(settings, async::mainLoop().wallNow());

  const std::string station = settings.stationCallsign();
  std::shared_ptr<const contest_type::ContestType> contestType = definition.buildContestType(
      _data.dxccManager, station, settings.stationExchangeConfig(std::string(definition.id())));
  training::TrainingRunMetadata metadata{
      .runId = runId,
      .contestId = std::string(definition.id()),
      .contestName = std::string(definition.name()),
      .band = std::string(definition.band().name),
      .modeId = std::string(training::id(mode)),
      .difficultyId = std::string(training::id(difficulty)),
      .questionSeed = questionSeed,
      .audioSeed = audioSeed,
      .onAirSound = settings.onAirSound(),
      .worldVoices = settings.worldVoices(),
      .lifelikeCallers = settings.lifelikeCallers(),
      .assisted = settings.assisted(),
      .challenge = challenge,
      .drill = drill,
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

  auto replay = std::make_unique<training::ReplayAnswerSource>(training::ReplayAnswerSource::fromEvents(recorded));
  const std::size_t recordedAnswerCount = replay->size();
  if (replay->empty()) replay.reset();
  _answerSource = replay ? "recorded-replay" : (replayRunId ? "seed-replay" : "live");
  if (replayRunId && !replay) {
    logging::log().warn("No recorded answers available; starting practice from seed", kCategory,
                        {.fields = {{"runId", runId}, {"replayRunId", *replayRunId}}});
  }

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
                       {"contestId", metadata.contestId},
                       {"band", metadata.band},
                       {"mode", metadata.modeId},
                       {"difficulty", metadata.difficultyId},
                       {"questionSeed", questionSeed},
                       {"audioSeed", audioSeed},
                       {"replayRunId", replayRunId},
                       {"answerSource", _answerSource},
                       {"recordedAnswerCount", recordedAnswerCount}});

  const training::AudioTrainingProfile profile = training::AudioTrainingProfile::fromDifficulty(
      audioSeed, difficulty, settings.audioVolume(), metadata.onAirSound, metadata.lifelikeCallers);
  std::unique_ptr<training::AudioTrainingEffects> effects = co_await training::AudioTrainingEffects::prepared(profile);
  if (life.ended()) co_return;
  _data.audioPlayer.setTrainingProfile(std::move(effects));
  co_await _data.audioLoader.warmOperatorVoice();
  if (life.ended()) co_return;
  co_await _data.audioPlayer.startPlay();
  if (life.ended()) co_return;
  // A replay's clock ticks when the recorded run's did.
  _contestTimer.start(settings.contestDuration(), _replayedTimings ? RunTimeline::ticksOf(*_replayedTimings)
                                                                   : std::map<std::int64_t, std::int64_t>{});
  _contestTypeStream.add(contestType);

  // The last run's session is stopped already; it goes before the new one binds the shared services.
  _runningManager.reset();
  _data.audioPlayer.endSegmentsAsRecorded(nullptr);
  _timeline = std::make_unique<RunTimeline>(
      _contestTimer,
      [this, runId](const RunTimeline::Mark& mark) {
        if (runId != _currentRunId) return;
        _otherEvents.push_back({.elapsedMs = mark.atMs,
                                .runSecond = mark.second,
                                .type = std::string(RunTimeline::kEventType),
                                .command = std::string(RunTimeline::name(mark.kind)),
                                .number = static_cast<std::int64_t>(mark.number)});
      },
      std::exchange(_replayedTimings, std::nullopt), std::exchange(_replayedInputs, {}));
  if (_timeline->isReplay()) {
    _contestTimer.tickInTurns([timeline = _timeline.get()](std::int64_t second, std::function<void()> tick) {
      timeline->tickInTurn(second, std::move(tick));
    });
  }
  // The run's segments are counted from its first.
  const std::uint64_t segmentsBefore = _data.audioPlayer.queuedSegments();
  if (_timeline->isReplay()) {
    _data.audioPlayer.endSegmentsAsRecorded(
        [timeline = _timeline.get(), segmentsBefore](std::uint64_t number, std::function<void()> end) {
          return number > segmentsBefore && timeline->endSegment(number - segmentsBefore, std::move(end));
        });
  }
  ContestRunningManager::Setup setup{
      .runId = runId,
      .contestType = contestType,
      .mode = mode,
      .difficulty = difficulty,
      .questionSeed = questionSeed,
      .audioSeed = audioSeed,
      .onAir = metadata.onAirSound,
      .voiceOf = callerVoiceLookup(_data.dxccManager, metadata.worldVoices, metadata.audioSeed),
      .callersInOwnVoices = metadata.worldVoices,
      .onQrmHeard =
          [this, runId](const std::string& call, std::int64_t heardAtMs) {
            if (runId != _currentRunId) return;
            _otherEvents.push_back(
                {.elapsedMs = _elapsedMs(), .type = "qrm", .callsign = call, .heardAtMs = heardAtMs});
          },
      .drill = metadata.drill,
      .replay = std::move(replay),
      .onAnswerServed = [this, runId](const training::ContestAnswer& answer) { _recordAnswer(runId, answer); },
      .onExhausted =
          [this, runId](const std::string& reason) {
            if (runId == _currentRunId) stopContest(reason);
          },
      .onQuery =
          [this, runId](const std::string& partial) {
            if (runId != _currentRunId) return;
            _otherEvents.push_back({.elapsedMs = _elapsedMs(), .type = "query", .callsign = partial});
          },
      .onCompanionWorked =
          [this, runId](const std::string& call) {
            if (runId != _currentRunId) return;
            _otherEvents.push_back({.elapsedMs = _elapsedMs(), .type = "companion", .callsign = call});
          },
      .onCallerQueued =
          [this, runId](std::uint64_t segment, const training::HeardTransmission& heard) {
            if (runId == _currentRunId) _recordCallerQueued(segment, heard);
          },
      .qsoStores = _qsoStores,
      .lifelike = metadata.lifelikeCallers,
      .onLifelike =
          [this, runId](const BandHappening& happened) {
            if (runId != _currentRunId) return;
            _otherEvents.push_back({.elapsedMs = _elapsedMs(),
                                    .type = std::string(id(happened.behaviour)),
                                    .callsign = happened.call,
                                    .exchange = happened.detail});
          },
      .assisted = metadata.assisted,
      .challenge = !metadata.challenge.empty(),
      .onPreFilled =
          [this, runId](const std::string& call, const std::string& exchange) {
            if (runId != _currentRunId) return;
            _otherEvents.push_back(
                {.elapsedMs = _elapsedMs(), .type = training::kPreFilledEvent, .callsign = call, .exchange = exchange});
          },
      .onOperatorInput =
          [this, runId](const OperatorInput& input) {
            if (runId == _currentRunId) _recordInput(input);
          },
      .timeline = _timeline.get()};
  try {
    _runningManager = std::make_unique<ContestRunningManager>(std::move(setup), _data, _contestTimer, _keyboard);
  } catch (const training::AnswerSourceExhausted& exhausted) {
    // Calls enough, but none that may call in this contest (his own list of calls the prefix table cannot
    // place, or of stations the contest does not let work him): refused as an empty pool is.
    logging::log().warn("Cannot start training: no caller of the callsign pool can call in this contest", kCategory,
                        {.fields = {{"contestId", metadata.contestId}, {"reason", exhausted.reason()}}});
    _contestTimer.stop();
    _data.audioPlayer.endSegmentsAsRecorded(nullptr);
    _data.audioPlayer.setTrainingProfile(nullptr);
    _data.audioPlayer.stopPlay();
    co_return;
  }
  _runFollowers.cancelAll();
  _awaitedCaller.reset();
  _lastAirStart = {};
  _runFollowers += _contestTimer.elapseTimeStream().listen([this, runId](std::chrono::seconds elapsed) {
    if (runId == _currentRunId && _phase == Phase::running) _timeline->ticked(elapsed.count());
  });
  _runFollowers += _data.audioPlayer.segmentEndStream().listen([this, runId, segmentsBefore](std::uint64_t number) {
    if (runId == _currentRunId && _phase == Phase::running && number > segmentsBefore)
      _timeline->segmentEnded(number - segmentsBefore);
  });
  _runFollowers +=
      _data.audioPlayer.segmentStartStream().listen([this, runId](const audio::AudioPlayer::SegmentStart& start) {
        if (runId == _currentRunId && !start.isMyAudio) _recordAirStart(start);
      });
  _runRows = _data.appDatabase.watchQsosOfRun(
      runId, [this](const std::vector<db::QsoTableData>& rows) { _rowsStream.add(rows); });
  auto& score = _runningManager->scoreManager();
  _runFollowers += score.rawScoreStream().listen([this](const contest_type::ScoreData& s) { _rawScoreStream.add(s); });
  _runFollowers +=
      score.verifiedScoreStream().listen([this](const contest_type::ScoreData& s) { _verifiedScoreStream.add(s); });
  _runFollowers += _runningManager->qsoStateStream().listen([this](QsoStateKind state) { _qsoStateStream.add(state); });

  _contestRunIdStream.add(runId);
  _checkListStream.add(_runningManager->checkList());
  _phase = Phase::running;
  _isContestRunningStream.add(true);
}

std::int64_t ContestManager::_elapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(_contestTimer.elapsed()).count();
}

void ContestManager::_recordAnswer(const std::string& runId, const training::ContestAnswer& answer) {
  // A session that outlived its run has nothing to add to the next run's record.
  if (runId != _currentRunId) return;
  const std::int64_t elapsedMs = _elapsedMs();
  logging::log().info("Answer served", "contest.answer",
                      {{"runId", _metadata ? logging::LogValue(_metadata->runId) : logging::LogValue(nullptr)},
                       {"questionIndex", _events.size() + 1},
                       {"answerSource", _answerSource},
                       {"elapsedMs", elapsedMs},
                       {"call", answer.call},
                       {"exchange", answer.exchange},
                       {"pileupCallsigns", textList(answer.pileupCallsigns)}});
  _events.push_back({.elapsedMs = elapsedMs,
                     .type = "answer",
                     .callsign = answer.call,
                     .exchange = answer.exchange,
                     .pileupCallsigns = answer.pileupCallsigns,
                     .modeId = std::string(training::id(answer.mode))});
}

void ContestManager::_recordCallerQueued(std::uint64_t segment, const training::HeardTransmission& heard) {
  if (_events.empty() || _events.back().heard) return;
  training::TrainingRunEvent& event = _events.back();
  // Only his own: a station's closing words queued after he was served are not his transmission.
  const bool his =
      heard.speaker == event.callsign ||
      (heard.isPileup && std::ranges::any_of(heard.parts, [&](const auto& p) { return p.text == event.callsign; }));
  if (!his) return;
  event.heard = heard;
  // A segment queued while nothing plays has started already.
  if (_lastAirStart.number == segment) {
    event.heardAtMs = _lastAirStart.atMs;
  } else {
    _awaitedCaller = {_events.size() - 1, segment};
  }
}

void ContestManager::_recordAirStart(const audio::AudioPlayer::SegmentStart& start) {
  _lastAirStart = {start.number, _contestTimer.runTimeAt(start.at).count()};
  if (!_awaitedCaller || _awaitedCaller->second != start.number) return;
  _events.at(_awaitedCaller->first).heardAtMs = _lastAirStart.atMs;
  _awaitedCaller.reset();
}

SingleCallRunStatePtr ContestManager::currentState() const {
  return _runningManager ? _runningManager->currentState() : nullptr;
}

void ContestManager::sendOperationEvent(OperationEvent event) {
  if (_phase != Phase::running || !_runningManager || _contestTimer.endIfOver()) return;
  _runningManager->contestOperationEventHandler().handleOperationEvent(event).detach();
}

void ContestManager::_recordInput(const OperatorInput& input) {
  _otherEvents.push_back({.elapsedMs = input.atMs,
                          .runSecond = input.second,
                          .type = std::string(OperatorInput::kEventType),
                          .callsign = input.call,
                          .exchange = input.exchange,
                          .command = input.command});
}

void ContestManager::stopContest(const std::string& reason) {
  if (_phase != Phase::running) return;
  // The operator's stop is his input; the run's own end is not.
  if (reason == kStopped) {
    _recordInput({.atMs = _contestTimer.runTimeNow().count(),
                  .second = _contestTimer.elapsed().count(),
                  .command = std::string(OperatorInput::kStop)});
  }
  logging::log().info(
      "Training stopped", kCategory,
      {{"runId", _currentRunId}, {"elapsedMs", _elapsedMs()}, {"answerCount", _events.size()}, {"reason", reason}});
  _contestTimer.stop();
  if (_timeline) _timeline->finish();
  if (_runningManager) _runningManager->stop();
  _data.audioPlayer.endSegmentsAsRecorded(nullptr);
  _data.audioPlayer.setTrainingProfile(nullptr);
  _data.audioPlayer.stopPlay();
  _phase = Phase::idle;
  _checkListStream.add(nullptr);
  _isContestRunningStream.add(false);
  if (_metadata && _contestType) {
    _saveReview(_life.watch(), _saves.hold(), *_metadata, _contestType, reason, _otherEvents,
                _runningManager ? _runningManager->checkList() : nullptr)
        .detach();
    // In the order they were heard; the callers keep theirs, which a replay follows.
    std::vector<training::TrainingRunEvent> log = std::move(_events);
    log.insert(log.end(), _otherEvents.begin(), _otherEvents.end());
    std::stable_sort(log.begin(), log.end(), [](const auto& a, const auto& b) { return a.elapsedMs < b.elapsedMs; });
    _persistEventLog(_data.appDatabase, _saves.hold(), _metadata->runId, std::move(log)).detach();
  }
  _events.clear();
  _otherEvents.clear();
}

async::Task<void> ContestManager::whenSaved() {
  const async::PendingCount saves = _saves;
  co_await saves.idle();
}

async::Task<void> ContestManager::_saveReview(async::LifeToken::Watch life,
                                              [[maybe_unused]] async::PendingCount::Hold saving,
                                              training::TrainingRunMetadata metadata,
                                              std::shared_ptr<const contest_type::ContestType> contestType,
                                              std::string reason, std::vector<training::TrainingRunEvent> events,
                                              std::shared_ptr<const callsign::CheckPartial> checkList) {
  // Outlives the manager only as far as the database; the settings and the channel belong to the manager's
  // owner and may be gone.
  db::AppDatabase& database = _data.appDatabase;
  // A QSO entered just before the stop may still be on its way to the table.
  const async::PendingCount qsoStores = _qsoStores;
  co_await qsoStores.idle();
  if (life.ended()) co_return;
  std::vector<db::QsoTableData> rows;
  try {
    rows = co_await database.qsosOfRun(metadata.runId);
  } catch (const std::exception& error) {
    // The review still says how the run ended; the history keeps it without the QSOs it could not read.
    logging::log().error("failed to read the run's QSOs for its review", kCategory,
                         {.error = error, .fields = {{"runId", metadata.runId}}, .stackTrace = stackTraceOf(error)});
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
  _data.appSettings.saveSessionReview(review);
  _reviewStream.add(std::move(review));
}

async::Task<void> ContestManager::_persistEventLog(db::AppDatabase& database,
                                                   [[maybe_unused]] async::PendingCount::Hold saving, std::string runId,
                                                   std::vector<training::TrainingRunEvent> events) {
  if (events.empty()) co_return;
  const std::int64_t createdAtUtc =
      std::chrono::duration_cast<std::chrono::milliseconds>(async::mainLoop().wallNow().time_since_epoch()).count();
  std::vector<db::EventLogTableData> rows;
  rows.reserve(events.size());
  for (const auto& event : events) {
    rows.push_back({.runId = runId,
                    .elapsedMs = event.elapsedMs,
                    .eventType = event.type,
                    .payload = event.encode(),
                    .createdAtUtc = createdAtUtc});
  }
  try {
    co_await database.insertEvents(std::move(rows));
  } catch (const std::exception& error) {
    logging::log().error("failed to persist training event log", kCategory,
                         {.error = error, .fields = {{"runId", runId}}, .stackTrace = stackTraceOf(error)});
  }
}

async::Task<ContestManager::HearAgainOutcome> ContestManager::hearAgain(training::TrainingRunMetadata run,
                                                                        std::string trueCall,
                                                                        std::int64_t elapsedSeconds) {
  if (_phase != Phase::idle) co_return HearAgainOutcome::runGoing;
  stopHearingAgain();
  const async::LifeToken::Watch life = _life.watch();
  const async::LifeToken::Watch hearing = _hearing->watch();
  // A run that just stopped may still be writing its event log.
  co_await whenSaved();
  if (life.ended() || hearing.ended()) co_return HearAgainOutcome::stopped;
  std::vector<training::TrainingRunEvent> events;
  try {
    events = co_await _loadEvents(run.runId, Unreadable::skipped);
  } catch (const std::exception& error) {
    logging::log().warn("event log unreadable, nothing to play again", kCategory,
                        {.error = error, .fields = {{"runId", run.runId}}});
  }
  if (life.ended() || hearing.ended()) co_return HearAgainOutcome::stopped;
  // The caller served last before the QSO was logged: a call can come back later in a run.
  const training::TrainingRunEvent* served = nullptr;
  for (const auto& event : events) {
    if (event.type != "answer" || event.callsign != trueCall) continue;
    if (served == nullptr || event.elapsedMs <= (elapsedSeconds + 1) * 1000) served = &event;
  }
  if (served == nullptr || !served->heard) co_return HearAgainOutcome::notRecorded;
  const bool onAir = run.onAirSound;
  auto voiceOf = callerVoiceLookup(_data.dxccManager, run.worldVoices, run.audioSeed);
  audio::PcmBuffer pcm = co_await renderHeardAgain(*served->heard, std::move(run), _data.appSettings.audioVolume(),
                                                   _data.audioLoader, std::move(voiceOf), hearing);
  if (onAir) pcm = co_await async::onWorker([pcm = std::move(pcm)] { return throughReceiver(pcm); });
  if (life.ended() || hearing.ended()) co_return HearAgainOutcome::stopped;
  if (_phase != Phase::idle) co_return HearAgainOutcome::runGoing;
  co_await _data.audioPlayer.startPlay();
  // As the operator's own: outside a run nothing else is added to it, and it passed its receiver already.
  const std::uint64_t samples = audio::sampleCount(pcm);
  _data.audioPlayer.addAudioData(std::move(pcm), {.isMyAudio = true, .isResetCurrentStream = true});
  _playingAgain = true;
  logging::log().info("Caller played again", kCategory,
                      {{"call", trueCall}, {"samples", static_cast<std::int64_t>(samples)}});
  co_return HearAgainOutcome::playing;
}

void ContestManager::stopHearingAgain() {
  _hearing->end();
  _hearing = std::make_unique<async::LifeToken>();
  if (!_playingAgain) return;
  _playingAgain = false;
  if (_phase != Phase::idle) return;
  _data.audioPlayer.stopPlay();
  logging::log().info("Caller played again is stopped", kCategory);
}

async::Task<std::vector<training::TrainingRunEvent>> ContestManager::_loadEvents(std::string runId,
                                                                                 Unreadable unreadable) {
  const std::vector<db::EventLogTableData> rows = co_await _data.appDatabase.eventsOfRun(runId);
  std::vector<training::TrainingRunEvent> events;
  events.reserve(rows.size());
  for (const auto& row : rows) {
    try {
      events.push_back(training::TrainingRunEvent::decode(row.payload));
    } catch (const training::RecordFormatError& error) {
      if (unreadable == Unreadable::failsAll) throw;
      logging::log().warn("event unreadable, skipped", kCategory,
                          {.error = error, .fields = {{"runId", runId}, {"eventId", row.id}}});
    }
  }
  co_return events;
}

}  // namespace voxtrel::contest_run
