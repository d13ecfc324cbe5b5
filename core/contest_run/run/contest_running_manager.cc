// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/contest_running_manager.h"

#include "common/normalize_callsign.h"
#include "contest_run/run/band_run_figures.h"
#include "contest_run/assist/run_check_list.h"
#include "contest_run/world/contest_answer_generator.h"
#include "contest_run/world/lifelike_caller_decisions.h"
#include "contest_run/world/plain_caller_decisions.h"
#include "contest_run/world/caller_region.h"
#include "contest_run/world/caller_voice.h"
#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/qso_machines/search_and_pounce_state_machine.h"
#include "contest_run/qso_machines/single_call_run_state_machine.h"
#include "training/assist_rates.h"

namespace voxtrel::contest_run {

namespace {

// Stands in for the operator's call files in a challenge run. The object is a function-local
// static, so the reference stays valid however long a run holds it.
const callsign::ContestCallFiles& noCallFiles() {
  static const callsign::ContestCallFiles none;
  return none;
}

}  // namespace

// The order of the body matters: the timeline and the answer source come first, since the whole
// band and the QSO machine draw on them, and the keyboard comes last. Lambdas made here capture
// `this`, so the run must stay at one address. After the initialisers, `setup.voiceOf`,
// `setup.onExhausted` and `setup.qsoStores` have been moved from; use the members instead.
ContestRunningManager::ContestRunningManager(Setup setup, ContestDataManager& data, ContestTimer& timer,
                                             platform::KeyboardHook& keyboard)
    : _runId(std::move(setup.runId)),
      _contestType(std::move(setup.contestType)),
      _data(ContestDataManager{.audioLoader = data.audioLoader,
                               .audioPlayer = data.audioPlayer,
                               .appSettings = data.appSettings,
                               .appDatabase = data.appDatabase,
                               .callsignLoader = data.callsignLoader,
                               .dxccManager = data.dxccManager,
                               .inputHandler = data.inputHandler,
                               .callFiles = setup.challenge ? noCallFiles() : data.callFiles}),
      _timer(timer),
      _timeline(setup.timeline),
      _mode(setup.choices.mode()),
      _difficulty(setup.choices.difficulty()),
      _onExhausted(std::move(setup.onExhausted)),
      _recorder(setup.recorder != nullptr ? *setup.recorder : RunRecorder::none()),
      _companionSeed(SessionRandom::_derive(setup.questionSeed, "companions")),
      _voiceOf(setup.voiceOf ? std::move(setup.voiceOf) : voiceSetLookup(data.dxccManager)),
      _callersInOwnVoices(setup.choices.worldVoices),
      _sessionRandom(setup.questionSeed),
      _inputHandler(data.inputHandler),
      _scoreManager(std::make_shared<ScoreManager>(_contestType->scoreCalculator())),
      _qsoStores(std::move(setup.qsoStores)),
      _keyEventManager(functionKeysFromSettings(data.appSettings)) {
  if (_timeline == nullptr) {
    // A session of its own, outside a contest manager's run: its waits are its own and marked nowhere.
    _ownTimeline = std::make_unique<RunTimeline>(timer, nullptr, std::nullopt);
    _timeline = _ownTimeline.get();
  }
  std::unique_ptr<training::AnswerSource> inner;
  // A replay with answers replaces the generator entirely, so the drill and the call files have no
  // say in which stations it serves.
  if (setup.replay && !setup.replay->empty()) {
    inner = std::move(setup.replay);
  } else {
    std::optional<ContestAnswerGenerator::Drill> drill;
    // `_voiceOf` is handed over without a move, because the QRM, the band and the state-change
    // handler still need it further down.
    if (setup.drill)
      drill = ContestAnswerGenerator::Drill{*setup.drill, callerRegionLookup(data.dxccManager), _voiceOf};
    auto generator = std::make_unique<ContestAnswerGenerator>(data.callsignLoader, _contestType, _mode, _difficulty,
                                                              _sessionRandom, std::move(drill));
    // The files come from `_data`, not from the `data` parameter: only `_data` has them emptied
    // for a challenge.
    generator->useOperatorFiles({.masterScp = _data.callFiles.masterScp,
                                 .dxcc = &data.dxccManager,
                                 .callHistory = _data.callFiles.callHistoryOf(_contestType->definition().id())});
    inner = std::move(generator);
  }
  // Done before any answer is drawn, so that the pre-fill hears of the very first station served.
  if (setup.choices.assisted) _setupAssistance(setup);
  // Runs for each answer served, whether replayed or invented. `_preFill` is looked up at the time
  // of the call and is null in a run without assistance.
  auto served = [this](const training::ContestAnswer& answer) {
    if (_preFill) _preFill->noteStation(answer.call, answer.exchange);
    _recorder.answerServed(answer);
  };
  // Both kinds of source end up behind this wrapper. Draw callers through `_answerGenerator`,
  // never through the inner source, or they go unrecorded and the pre-fill does not learn of them.
  _answerGenerator = std::make_unique<training::RecordingAnswerSource>(std::move(inner), std::move(served));
  // Its runners are the stations the answer source serves.
  if (setup.choices.wholeBand) _setupWholeBand(setup);
  // Bound before the first caller is queued at the end of construction, so that his audio is
  // already under the run's random source.
  _randomBinding = _data.audioLoader.bindSessionRandom(_sessionRandom);
  if (setup.choices.onAirSound) {
    // Sound is seeded from `audioSeed`, while callers and their exchanges come from
    // `questionSeed`.
    _onAirVoices = std::make_unique<OnAirVoices>(setup.audioSeed, _difficulty);
    // On the whole band the stations heard under a run are the band's runners near its frequency.
    if (_difficulty != training::TrainingDifficulty::beginner && !_bandOnAir) {
      // Needs on-air sound, a difficulty above beginner and no whole band: a standard run off the
      // band gets a QRM station, the same run on the whole band does not. The callback holds the
      // recorder itself, not the manager.
      _qrm = std::make_unique<QrmStation>(
          _data, _timer, *_onAirVoices, setup.audioSeed,
          [&recorder = _recorder](const std::string& call, std::int64_t heardAtMs) {
            recorder.qrmHeard(call, heardAtMs);
          },
          _voiceOf);
    }
  }
  // Search and pounce leaves `_lifelike` null even when the switch is on. That pointer, not the
  // switch, later decides which caller decisions are built and whether callers get voices of their
  // own.
  if (setup.choices.lifelikeCallers && _mode != training::TrainingMode::searchAndPounce) {
    const dxcc::DxccManager& dxcc = data.dxccManager;
    // `bandSeed` is set only in a challenge. It is derived from the question seed and the label
    // "station " plus the normalized station call, so two calls under one question seed use
    // different labels, while spellings that normalize alike share one.
    _lifelike = std::make_unique<LifelikeCallers>(LifelikeCallers::Setup{
        .rates = training::lifelikeRates(_difficulty),
        .mode = _mode,
        .questionSeed = setup.questionSeed,
        .bandSeed = setup.challenge
                        ? std::optional(SessionRandom::_derive(
                              setup.questionSeed, "station " + normalizeCallsign(data.appSettings.stationCallsign())))
                        : std::nullopt,
        .contestType = _contestType,
        .stationZone = dxcc.findCallsignCqZone(data.appSettings.stationCallsign()),
        .zoneOf = [&dxcc](const std::string& call) { return dxcc.findCallsignCqZone(call); },
        .onHappened = [&recorder = _recorder](const BandHappening& happening) { recorder.happened(happening); }});
  }
  _setupStateMachine();
  // Last, because the key listeners use `_operationHandler` without a null check and it exists
  // only once the state machine is set up.
  _setupKeyboardListener(keyboard);
}

// Needs `_answerGenerator` to exist already, and must run before the state machine is set up,
// which asks `_bandOnAir` for stations and frequencies. The band map goes to the runners as a
// place for spots only when the run is assisted.
void ContestRunningManager::_setupWholeBand(Setup& setup) {
  _vfo = std::make_unique<Vfo>(_contestType->definition().band());
  _bandMap = std::make_unique<BandMap>();
  const dxcc::DxccManager& dxcc = _data.dxccManager;
  // An exhausted source means "no more runners" here: the exception becomes an empty optional and
  // `_onExhausted` is not called. Other exceptions pass through.
  auto draw = [this]() -> std::optional<training::ContestAnswer> {
    try {
      return _answerGenerator->generateAnswer();
    } catch (const training::AnswerSourceExhausted&) {
      return std::nullopt;
    }
  };
  // Receives the radio by reference and the map by pointer. Both members are declared before
  // `_bandOnAir`, so they are destroyed after it; keep that order.
  _bandOnAir = std::make_unique<BandOnAir>(
      BandOnAir::Setup{.band = _vfo->band(),
                       .difficulty = _difficulty,
                       .questionSeed = setup.questionSeed,
                       .stationZone = dxcc.findCallsignCqZone(_data.appSettings.stationCallsign()),
                       .zoneOf = [&dxcc](const std::string& call) { return dxcc.findCallsignCqZone(call); },
                       .voiceOf = _voiceOf,
                       .stationCall = normalizeCallsign(_data.appSettings.stationCallsign()),
                       .contestType = _contestType,
                       .spots = setup.choices.assisted ? _bandMap.get() : nullptr,
                       .recorder = &_recorder},
      _data, _timer, *_timeline, *_vfo, std::move(draw));
}

// Reads the call files through `_data`, so a challenge run's check list and pre-fill get nothing
// from the operator's own files.
void ContestRunningManager::_setupAssistance(Setup& setup) {
  _checkList = runCheckList(_data.callFiles, _data.callsignLoader.callsigns(), _difficulty);
  _preFill = std::make_unique<PreFill>(
      PreFill::Setup{.contestType = _contestType,
                     .dxcc = _data.dxccManager,
                     .callHistory = _data.callFiles.callHistoryOf(_contestType->definition().id()),
                     .wrongShare = training::assistRates(_difficulty).wrongPreFill,
                     .questionSeed = setup.questionSeed});
  // The input handler is shared and can outlive the run, while this callback captures `this`;
  // `stop` therefore has to clear it. Only a call that gets a pre-fill is recorded.
  _inputHandler.preFillOf = [this](const std::string& call) {
    auto filled = _preFill->of(call);
    if (filled) _recorder.preFilled(call, *filled);
    return filled;
  };
}

// Uses `_lifelike` and `_bandOnAir` as they stand, so both must be settled before this is called.
// A whole-band run in search and pounce takes its stations from the band; a whole-band run in
// another mode still takes them from the answer source.
std::unique_ptr<CallerDecisions> ContestRunningManager::_callerDecisions() {
  CallerDecisions::Run run{
      .id = _runId,
      // On the whole band the QSO's station is the runner the radio is on.
      .answers =
          _bandOnAir && _mode == training::TrainingMode::searchAndPounce ? _bandOnAir->stations() : *_answerGenerator,
      .onCompanionWorked = [&recorder = _recorder](const std::string& call) { recorder.companionWorked(call); }};
  if (_lifelike) return std::make_unique<LifelikeCallerDecisions>(std::move(run), *_lifelike, _timer, _mode);
  // Plain callers get the companion seed, derived from the question seed under its own label,
  // instead of the run's random source.
  return std::make_unique<PlainCallerDecisions>(std::move(run), _contestType, _data.callFiles, _companionSeed);
}

// Builds the machine, then the handlers that refer to it, and only then acts on the first state.
// The listener uses both handlers unchecked, so no transition may happen before they exist.
void ContestRunningManager::_setupStateMachine() {
  auto callers = _callerDecisions();
  const training::ContestAnswer first = callers->first();
  auto listener = [this](const SingleCallTransition& transition) { _onTransition(transition); };
  SingleCallRunStatePtr initial;
  // The first answer's own mode picks the machine, not `_mode`.
  if (first.mode == training::TrainingMode::searchAndPounce) {
    auto listening = std::make_shared<SpListeningCq>(first.call, first.exchange);
    // Kept in `initial` as well, because the machine takes the other pointer by move and the state
    // is needed again at the end.
    initial = listening;
    _stateMachine = initSearchAndPounceRunStateMachine(std::move(listening), listener);
  } else {
    auto waiting = std::make_shared<WaitingSubmitCall>(first.call, first.exchange, first.pileupCallsigns);
    initial = waiting;
    _stateMachine = initSingleCallRunStateMachine(std::move(waiting), listener);
  }
  // On the whole band each station is heard at his offset from the radio.
  std::function<std::optional<std::int64_t>(const std::string&)> frequencyOf;
  // Holds a bare pointer to the band. The handler that receives it is declared after `_bandOnAir`
  // and so is destroyed first. Off the band the function stays empty.
  if (_bandOnAir) frequencyOf = [band = _bandOnAir.get()](const std::string& call) { return band->frequencyOf(call); };
  _contestStateChangeHandler = std::make_unique<ContestStateChangeHandler>(
      ContestStateChangeHandler::Run{.id = _runId,
                                     .timer = _timer,
                                     .timeline = *_timeline,
                                     .contestType = _contestType,
                                     .data = _data,
                                     .machine = *_stateMachine,
                                     .score = _scoreManager,
                                     .qsoStores = _qsoStores,
                                     .onExhausted =
                                         [this](const std::string& reason) {
                                           if (_onExhausted) _onExhausted(reason);
                                         }},
      // Lifelike callers are a band of stations, each heard in his own voice.
      ContestStateChangeHandler::Sound{
          .difficulty = _difficulty,
          .voices = CallerVoices{.of = _voiceOf,
                                 .eachOwn = _callersInOwnVoices || _lifelike != nullptr,
                                 .frequencyOf = std::move(frequencyOf)},
          .onAir = _onAirVoices.get(),
          .onHeard = [this](std::uint64_t segment,
                            const training::HeardTransmission& heard) { _recorder.callerQueued(segment, heard); }},
      std::move(callers));
  _operationHandler = std::make_unique<ContestOperationEventHandler>(_data, _runId, _contestType, _inputHandler,
                                                                     *_stateMachine, *_timeline);
  // Commands that reach the operation handler are recorded here, not in the key listener, so each
  // is written once. The stop check is repeated because a command may have waited for silence
  // since its key was pressed.
  _operationHandler->onCommand([this](OperationEvent event) {
    if (_stopped) return;
    _recordInput(label(event));
    _contestStateChangeHandler->operatorCommand(event);
  });
  if (_bandOnAir) _bandOnAir->attach(*_stateMachine);
  // The starting state is no transition, so it is handed over by hand; this sets the first caller
  // going. The band is attached beforehand, so it is in place when that happens.
  _contestStateChangeHandler->handleToState(std::move(initial));
}

// Runs for each transition; invalid ones and those after `stop` are dropped. The Call field is
// read for the band map before it is cleared, and listeners are told last.
void ContestRunningManager::_onTransition(const SingleCallTransition& transition) {
  const auto* valid = dynamic_cast<const SingleCallTransitionValid*>(&transition);
  if (valid == nullptr || _stopped) return;
  // The QSO is logged with the call in the field, where the radio is tuned.
  if (_bandMap &&
      (valid->toState->kind() == QsoStateKind::qsoEnd || valid->toState->kind() == QsoStateKind::spQsoEnd)) {
    const std::string call = normalizeCallsign(_inputHandler.hisCall);
    const auto* worked = kindAs<SpQsoEnd>(*valid->toState);
    // A runner's own frequency wins over the dial. With the radio on 14,025,100 Hz and the runner
    // on 14,025,000, the QSO is logged at 14,025,000; if the band has no frequency for him, or the
    // operator was the one running, it is logged at 14,025,100.
    const auto runnerHz = _bandOnAir && worked != nullptr ? _bandOnAir->frequencyOf(worked->call) : std::nullopt;
    // Asked before `logged` below, while the map still stands as it did when the QSO was made.
    if (worked != nullptr && takenFromABustedSpot(*_bandMap, call, worked->call)) ++_bustedSpotsLogged;
    _bandMap->logged(call, runnerHz.value_or(_vfo->hz()));
  }
  _contestStateChangeHandler->handleToState(valid->toState, valid->event);
  if (const auto* query = kindAs<QueryPartialCall>(*valid->event); query != nullptr) _recorder.queried(query->partial);
  // The report sent with Enter carries "59": the RST field fills in once per QSO (the operation handler
  // fills it as Enter or F2 sends the report; a caller who answers it finds it filled).
  const auto* waiting = kindAs<WaitingSubmitMyExchange>(*valid->toState);
  // A `WaitingSubmitMyExchange` state counts only when the operator's input led to it;
  // `spWaitingHisExchange` counts regardless.
  const bool fills =
      (waiting != nullptr && waiting->isOperateInput) || valid->toState->kind() == QsoStateKind::spWaitingHisExchange;
  if (fills && !_inputHandler.isRstFilled) _inputHandler.onRstFilled();
  // The QSO is over the moment it is logged: what the operator types from now on is the next one's.
  if (valid->toState->kind() == QsoStateKind::qsoEnd) _inputHandler.clear();
  _operationHandler->qsoMovedOn(valid->toState);
  // Sent last, so a listener that reads the input fields finds them already filled or cleared.
  _qsoStates.add(valid->toState->kind());
}

// Takes the Call and Exchange fields as they are at this moment, so call it before the input
// changes them. `hz` is given only for a direct tune.
void ContestRunningManager::_recordInput(std::string_view command, std::optional<std::int64_t> hz) {
  _recorder.operatorInput({.atMs = _timer.runTimeNow().count(),
                           .second = _timer.elapsed().count(),
                           .command = std::string(command),
                           .call = _inputHandler.hisCall,
                           .exchange = _inputHandler.exchange,
                           .hz = hz});
}

// `endIfOver` may itself end the run, so it is asked only while the run is still going. The same
// guard opens each way in for the operator's inputs.
void ContestRunningManager::tune(std::int64_t hz) {
  if (!_vfo || _stopped || _timer.endIfOver()) return;
  _recordInput(OperatorInput::kTune, hz);
  _vfo->tuneTo(hz);
}

bool ContestRunningManager::markStation() {
  if (!_bandMap || _stopped || _timer.endIfOver()) return false;
  // Emptiness is tested after normalizing, and nothing is recorded for an empty call.
  const std::string call = normalizeCallsign(_inputHandler.hisCall);
  if (call.empty()) return false;
  _recordInput(OperatorInput::kMark);
  _bandMap->place({.hz = _vfo->hz(), .call = call, .kind = BandMapEntry::Kind::marked});
  return true;
}

// True means the key is used up. False lets the normal handling go on, including when the band has
// no answer of its own to give. It applies only while the operator is listening to a CQ; later in
// the QSO, Enter and F4 keep their usual meaning.
bool ContestRunningManager::_answeredByTheBand(OperationEvent event) {
  // Enter and F4 with a call typed both call him.
  const bool calls = event == OperationEvent::submit || event == OperationEvent::myCall;
  if (!_bandOnAir || !calls || _inputHandler.hisCall.empty()) return false;
  if (_stateMachine->currentState()->kind() != QsoStateKind::spListeningCq) return false;
  auto answer = _bandOnAir->pounce();
  if (!answer) return false;
  // Recorded before anything it sets off, which a replay gives only once it is given.
  _recordInput(label(event));
  _bandOnAir->play(std::move(*answer));
  return true;
}

// A call sign in the field gives no frequency, so Enter goes on to call him. The field is cleared
// after tuning, so the next Enter does not tune again.
bool ContestRunningManager::_tunedByTyping(OperationEvent event) {
  if (!_vfo || event != OperationEvent::submit) return false;
  const auto hz = typedFrequencyHz(_inputHandler.hisCall, _vfo->band());
  if (!hz) return false;
  // Recorded as the Enter it was: its replay types the same frequency and comes here again.
  _recordInput(label(event));
  _vfo->tuneTo(*hz);
  _inputHandler.clear();
  return true;
}

void ContestRunningManager::_setupKeyboardListener(platform::KeyboardHook& keyboard) {
  // A key pressed once the run's time is up on its clock ends the run rather than counting, however late the
  // machine is with the last tick: its replay, whose clock is on time, would not count it.
  _keyboardSubscriptions += _keyEventManager.listenCommands([this](OperationEvent event) {
    // The order counts: a typed frequency is a non-empty Call field too, so the band would take it
    // for a call if it were asked first.
    if (_stopped || _timer.endIfOver() || _tunedByTyping(event) || _answeredByTheBand(event)) return;
    // Nobody awaits the task, since it may wait for silence; `stop` disposes the handler to end
    // such a wait.
    _operationHandler->handleOperationEvent(event).detach();
  });
  _keyboardSubscriptions += _keyEventManager.inputAreaEventStream().listen([this](InputAreaEvent event) {
    if (_stopped || _timer.endIfOver()) return;
    // Recorded before the switch, with both fields as they were when space was pressed.
    _recordInput(OperatorInput::kSpace);
    _operationHandler->handleInputAreaEvent(event);
    _inputHandler.onSwitchCallsignAndExchange();
  });
  // The raw keys are connected last, once both listeners for what they turn into are in place.
  _keyboardSubscriptions +=
      keyboard.listen([this](const platform::KeyEvent& event) { _keyEventManager.onKeyEvent(event); });
}

// Can be called more than once, and the destructor calls it too. `_stopped` is set first, so
// anything set off by the disposals below is ignored by the callbacks. The handlers go before the
// state machine they refer to.
void ContestRunningManager::stop() {
  if (_stopped) return;
  _stopped = true;
  if (_contestStateChangeHandler) _contestStateChangeHandler->dispose();
  if (_qrm) _qrm->stop();
  if (_bandOnAir) _bandOnAir->stop();
  // A command still waiting for silence must not wake into a run that is over.
  if (_operationHandler) _operationHandler->dispose();
  // Gives the shared audio loader back before the run's random source is destroyed.
  _randomBinding.reset();
  _inputHandler.preFillOf = nullptr;
  if (_stateMachine) _stateMachine->dispose();
  // Until this line a key can still arrive, but the listeners return at once on `_stopped`.
  _keyboardSubscriptions.cancelAll();
}

}  // namespace voxtrel::contest_run
