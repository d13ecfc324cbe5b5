// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/operator/contest_operation_event_handler.h"

#include "audio/concat_bytes.h"
#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_event.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/world/station_speech.h"
#include "logging/log.h"
#include "common/type_name.h"

namespace voxtrel::contest_run {
namespace {

// The commands that send the call field: with a call ending in "?", each sends a query instead.
bool sendsTheCall(OperationEvent event) {
  // The audio step and the business step both ask this, so what is sent on the air and what the
  // machine is told stay in agreement.
  return event == OperationEvent::hisCall || event == OperationEvent::submit ||
         event == OperationEvent::hisCallAndMyExchange;
}

}  // namespace

ContestOperationEventHandler::ContestOperationEventHandler(ContestDataManager& data, std::string runId,
                                                           std::shared_ptr<const contest_type::ContestType> contestType,
                                                           ContestInputHandler& input, SingleCallStateMachine& machine,
                                                           RunTimeline& timeline)
    : _data(data),
      _runId(std::move(runId)),
      _contestType(std::move(contestType)),
      _input(input),
      _machine(machine),
      _timeline(timeline) {}

// A command runs in two steps: its audio is loaded and handed to the player, then the QSO machine
// is told. The second step waits for the loading but not for the playing, so a branch that needs
// the transmission to be over waits for that itself. Every wait can outlast the handler's life,
// hence the check of the watch before members are used again.
async::Task<void> ContestOperationEventHandler::handleOperationEvent(OperationEvent event) {
  const async::LifeToken::Watch life = _life.watch();
  if (life.ended()) co_return;
  // Told before anything else, so it hears of commands that later turn out to do nothing.
  if (_onCommand) _onCommand(event);
  // F2 sends the report the caller asked for: the exchange is typed next, whatever the audio takes to load.
  if (event == OperationEvent::exch) {
    switch (_machine.currentState()->kind()) {
      case QsoStateKind::heAskForExchange:
      case QsoStateKind::heRepeatCorrectCallAnswer:
      case QsoStateKind::heAsksOperator:
        _exchangeNext();
        break;
      default:
        break;
    }
  }
  co_await _playAudioByOperationEvent(event);
  if (life.ended()) co_return;
  co_await _handleOperationEventBusiness(event);
}

// Whatever the event, it marks the report as filled, after which _exchangeNext leaves the input
// area alone.
void ContestOperationEventHandler::handleInputAreaEvent(InputAreaEvent) {
  if (!_life.ended()) _input.isRstFilled = true;
}

void ContestOperationEventHandler::transition(SingleCallRunEventPtr event) {
  if (!_life.ended()) _machine.transition(event);
}

// Decides what becomes of an Enter held by _submit once the machine changes state. A notification
// with the same kind of state the Enter was held in is ignored, so the Enter goes on waiting.
void ContestOperationEventHandler::qsoMovedOn(const SingleCallRunStatePtr& state) {
  if (_life.ended() || !_heldEnter || _heldEnter->heldIn == state->kind()) return;
  // Taken out of the field before the decision, so one Enter is either dropped or replayed, and
  // never twice.
  HeldEnter held = *std::exchange(_heldEnter, std::nullopt);
  // Kept for the caller's exchange, or for the next station: a caller who asks instead, or calls again,
  // is heard before Enter does anything more.
  const QsoStateKind awaited = held.heldIn == QsoStateKind::reportMyExchange ? QsoStateKind::waitingSubmitMyExchange
                                                                             : QsoStateKind::waitingSubmitCall;
  if (state->kind() != awaited) {
    logging::log().info("Held Enter dropped", "contest", {{"runId", _runId}, {"state", shortTypeName(typeid(*state))}});
    return;
  }
  // Detached because this is a plain function called during the machine's notification and cannot
  // wait for the replay.
  _takeHeldEnter(std::move(held), state).detach();
}

// Tells whether Enter came too early to act on. In reportMyExchange both fields must be filled; in
// qsoEnd there must be a call and no exchange. Any other combination goes straight on through
// _submit.
bool ContestOperationEventHandler::_holdsEnter(QsoStateKind state, bool hasCall, bool hasExchange) const {
  // His exchange typed while the caller answers the report logs him once it has been heard; a new call
  // typed over the TU answers that station once the TU is out.
  return (state == QsoStateKind::reportMyExchange && hasCall && hasExchange) ||
         (state == QsoStateKind::qsoEnd && hasCall && !hasExchange);
}

// Replays a held Enter with the texts as they were when it was pressed, whatever the fields
// contain by now. States are compared by pointer, so even a new state of the same kind counts as
// having moved on and the Enter lapses.
async::Task<void> ContestOperationEventHandler::_takeHeldEnter(HeldEnter held, SingleCallRunStatePtr state) {
  const async::LifeToken::Watch life = _life.watch();
  // Never from inside the machine's own notification of the move.
  co_await async::nextTurn();
  if (life.ended()) co_return;
  // Only an Enter that logs a QSO waits for the audio to finish; a call typed over the TU goes on
  // at the next turn.
  if (held.heldIn == QsoStateKind::reportMyExchange &&
      !co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline))
    co_return;
  // Moved on again meanwhile (a retry, another key): the Enter had its QSO taken from it.
  if (life.ended() || _machine.currentState() != state) co_return;
  // This cannot be held a second time: qsoMovedOn lets through only waitingSubmitMyExchange and
  // waitingSubmitCall, and _holdsEnter matches neither.
  co_await _submit(std::move(held.call), std::move(held.exchange), true);
}

void ContestOperationEventHandler::_exchangeNext() {
  if (!_input.isRstFilled) _input.onRstFilled();
}

// True when sending the operator's own call is also the act of calling the station heard: the
// machine is listening to a CQ and the field has a call that is not a query. Both steps of a
// command ask it: the audio step then stays silent and the business step submits.
bool ContestOperationEventHandler::_pounces(OperationEvent event) const {
  return event == OperationEvent::myCall && _machine.currentState()->kind() == QsoStateKind::spListeningCq &&
         !_hisCall().empty() && !_queriedPart();
}

void ContestOperationEventHandler::_submitTransition(SingleCallRunEventPtr event) {
  if (_life.ended()) return;
  // Fetched before the transition so that a refusal reports the state in which Enter was pressed.
  // A null result from the machine means the event was not accepted.
  const SingleCallRunStatePtr from = _machine.currentState();
  if (_machine.transition(event) == nullptr) _refuseSubmit(*from, shortTypeName(typeid(*event)));
}

void ContestOperationEventHandler::_refuseSubmit(const SingleCallRunState& state, const std::string& wanted) {
  // Enter that does nothing is never silent: the log says why and the input area shows it.
  logging::log().info("Enter refused", "contest",
                      {{"runId", _runId}, {"state", shortTypeName(typeid(state))}, {"wanted", wanted}});
  _input.onSubmitRefused();
}

async::Task<audio::PcmBuffer> ContestOperationEventHandler::_spelled(std::string text) {
  // Named first: g++ 12 destroys a converted temporary inside a co_await operand twice.
  auto loading = _data.audioLoader.loadOperatorSpelled(std::move(text), _data.appSettings.phonicType());
  co_return co_await _timeline.awaited(std::move(loading));
}

async::Task<audio::PcmBuffer> ContestOperationEventHandler::_common(std::string clip) {
  auto loading = _data.audioLoader.loadOperatorClip(std::move(clip));
  co_return co_await _timeline.awaited(std::move(loading));
}

// The serial is one more than the QSOs already logged in this run: 41 logged gives 42. If counting
// fails, the count stays 0 and the serial is 1. The string is empty when the handler's life ended
// during the wait, so callers check that before using it.
async::Task<std::string> ContestOperationEventHandler::_myExchange() {
  const async::LifeToken::Watch life = _life.watch();
  std::int64_t logged = 0;
  try {
    auto counting = _data.appDatabase.countQsosOfRun(_runId);
    logged = co_await _timeline.awaited(std::move(counting));
  } catch (const std::exception& error) {
    // The exchange is still sent, with the serial counted from the start; the run goes on.
    logging::log().error("failed to count the run's QSOs for the serial number", "contest", error, {{"runId", _runId}});
  }
  if (life.ended()) co_return std::string();
  co_return _contestType->buildMyExchange(static_cast<int>(logged + 1));
}

// A recorded CQ is used whole. Without one, the CQ clip comes first and the spelled station call
// follows it.
async::Task<audio::PcmBuffer> ContestOperationEventHandler::obtainMyCqAudioData() {
  const async::LifeToken::Watch life = _life.watch();
  // His recorded CQ carries his call already.
  if (auto own = _data.audioLoader.operatorRecording("cq")) co_return std::move(*own);
  const std::string station = _data.appSettings.stationCallsign();
  auto cq = co_await _common("CQ.wav");
  if (life.ended()) co_return audio::PcmBuffer{};
  auto call = co_await _spelled(station);
  co_return audio::concatUint8ListSync({cq, call});
}

async::Task<audio::PcmBuffer> ContestOperationEventHandler::obtainMySentExchangeAudioData() {
  const async::LifeToken::Watch life = _life.watch();
  const std::string exchange = co_await _myExchange();
  if (life.ended()) co_return audio::PcmBuffer{};
  co_return co_await _spelled(exchange);
}

// The two parts are loaded one after the other and joined into a single buffer, so the player gets
// the call and the exchange as one transmission.
async::Task<audio::PcmBuffer> ContestOperationEventHandler::obtainHisCallAndMyExchange(std::string callsign) {
  const async::LifeToken::Watch life = _life.watch();
  auto call = co_await _spelled(std::move(callsign));
  if (life.ended()) co_return audio::PcmBuffer{};
  auto exchange = co_await obtainMySentExchangeAudioData();
  co_return audio::concatUint8ListSync({call, exchange});
}

// Gives the part before a single closing question mark: "W1?" yields "W1". A lone "?", a call
// without one at the end, and "W?1?" with a second one inside all yield nothing, and the field is
// then treated as an ordinary call.
std::optional<std::string> ContestOperationEventHandler::_queriedPart() const {
  const std::string& call = _hisCall();
  if (call.size() < 2 || !call.ends_with('?')) return std::nullopt;
  std::string partial = call.substr(0, call.size() - 1);
  if (partial.find('?') != std::string::npos) return std::nullopt;
  return partial;
}

async::Task<audio::PcmBuffer> ContestOperationEventHandler::_queryAudio(std::string partial) {
  const async::LifeToken::Watch life = _life.watch();
  auto part = co_await _spelled(std::move(partial));
  if (life.ended()) co_return audio::PcmBuffer{};
  auto again = co_await _common("AGN.wav");
  co_return audio::concatUint8ListSync({part, again});
}

void ContestOperationEventHandler::_query(const std::string& partial) {
  logging::log().info("Partial call query", "contest", {{"runId", _runId}, {"partial", partial}});
  transition(std::make_shared<QueryPartialCall>(partial));
}

// Returns once the clip is handed over, not when it has been heard. An empty buffer means there is
// nothing to send, as with hisCall on an empty field.
async::Task<void> ContestOperationEventHandler::_playAudioByOperationEvent(OperationEvent event) {
  const async::LifeToken::Watch life = _life.watch();
  audio::PcmBuffer pcm;
  // Comes before the switch so that a query replaces the command's usual audio. It also gives
  // submit a sound here, which it does not have for a full call.
  if (const auto queried = _queriedPart(); queried && sendsTheCall(event)) {
    pcm = co_await _queryAudio(*queried);
    if (!life.ended() && !pcm.empty())
      _data.audioPlayer.addAudioData(std::move(pcm), {.isMyAudio = true, .isResetCurrentStream = true});
    co_return;
  }
  // The pounce itself calls him with the operator's call.
  if (_pounces(event)) co_return;
  switch (event) {
    case OperationEvent::cq:
      pcm = co_await obtainMyCqAudioData();
      break;
    case OperationEvent::exch:
      pcm = co_await obtainMySentExchangeAudioData();
      break;
    case OperationEvent::tu:
      pcm = co_await _common("TU_QRZ.wav");
      break;
    case OperationEvent::myCall:
      if (auto own = _data.audioLoader.operatorRecording("my-call")) {
        pcm = std::move(*own);
      } else {
        pcm = co_await _spelled(_data.appSettings.stationCallsign());
      }
      break;
    case OperationEvent::hisCall:
      if (!_hisCall().empty()) pcm = co_await _spelled(_hisCall());
      break;
    case OperationEvent::b4:
      pcm = co_await _common("BEFORE.wav");
      break;
    case OperationEvent::agn:
      pcm = co_await _common("AGN.wav");
      break;
    case OperationEvent::nil:
      pcm = co_await _common("NO_COPY.wav");
      break;
    case OperationEvent::hisCallAndMyExchange:
      if (!_hisCall().empty()) pcm = co_await obtainHisCallAndMyExchange(_hisCall());
      break;
    case OperationEvent::askExchange:
      pcm = co_await _common("NR.wav");
      break;
    case OperationEvent::askCall:
      pcm = co_await _common("CALL.wav");
      break;
    // None of these has audio of its own at this point; submit acts through the machine in the
    // business step.
    case OperationEvent::submit:
    case OperationEvent::cancel:
    case OperationEvent::wipe:
      break;
  }
  // Loading may have taken a while, so the life is checked once more before the player is touched.
  if (life.ended() || pcm.empty()) co_return;
  _data.audioPlayer.addAudioData(std::move(pcm), {.isMyAudio = true, .isResetCurrentStream = true});
}

// Tells the machine what the command means for the QSO, after its audio has been handed over. The
// query test repeats the one in the audio step, because the field may have been edited while the
// audio loaded.
async::Task<void> ContestOperationEventHandler::_handleOperationEventBusiness(OperationEvent event) {
  const async::LifeToken::Watch life = _life.watch();
  if (const auto queried = _queriedPart(); queried && sendsTheCall(event)) {
    // Only hisCall lets the transmission finish before the machine hears of the query; the other
    // two commands pass it on at once. The part queried is the one read before this wait.
    if (event == OperationEvent::hisCall && !co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline))
      co_return;
    _query(*queried);
    co_return;
  }
  switch (event) {
    case OperationEvent::askExchange:
      transition(std::make_shared<AskExchange>());
      break;
    case OperationEvent::askCall:
      transition(std::make_shared<AskCall>());
      break;
    // Calling CQ and asking for a repeat are the same event to the machine; its current state
    // decides what a Retry leads to.
    case OperationEvent::cq:
    case OperationEvent::agn:
      transition(std::make_shared<Retry>());
      break;
    case OperationEvent::exch:
      logging::log().debug("exch event", "contest");
      transition(std::make_shared<SubmitHisExchange>());
      break;
    case OperationEvent::hisCall:
      co_await _handleHisCall();
      break;
    case OperationEvent::submit:
      co_await _handleSubmit(true);
      break;
    case OperationEvent::cancel:
      // Stopping what he sends stops what he was about to send too.
      _heldEnter.reset();
      _data.audioPlayer.reset();
      break;
    case OperationEvent::wipe:
      // The QSO being typed is wiped; the QSO itself stands where it is.
      _heldEnter.reset();
      _input.clear();
      break;
    case OperationEvent::hisCallAndMyExchange:
      co_await _handleHisCallAndMyExchange();
      break;
    // Outside a pounce and a caller's question, the operator's call is only heard and the machine
    // is not told.
    case OperationEvent::myCall:
      if (_pounces(event)) {
        co_await _handleSubmit(true);
      } else if (_machine.currentState()->kind() == QsoStateKind::heAsksOperator) {
        // A caller who asked for it has it now.
        transition(std::make_shared<SendMyCall>());
      }
      break;
    // These are audio only and leave the QSO where it is.
    case OperationEvent::tu:
    case OperationEvent::b4:
    case OperationEvent::nil:
      break;
  }
}

async::Task<void> ContestOperationEventHandler::_handleHisCall() {
  const async::LifeToken::Watch life = _life.watch();
  // The operator's own transmission of the call ends before the caller reacts.
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  // Read after the wait, as is the state below, so a correction typed during the transmission is
  // the call that gets submitted.
  const std::string call = _hisCall();
  if (call.empty()) co_return;
  switch (_machine.currentState()->kind()) {
    case QsoStateKind::waitingSubmitCall:
    case QsoStateKind::heRepeatCorrectCallAnswer:
      transition(std::make_shared<SubmitCall>(call));
      break;
    // This caller is asking for the exchange, so sending his call again counts as a Retry and not
    // as a new submission.
    case QsoStateKind::heAskForExchange:
      transition(std::make_shared<Retry>());
      break;
    default:
      break;
  }
}

async::Task<void> ContestOperationEventHandler::_handleSubmit(bool isOperateInput) {
  co_await _submit(_hisCall(), _exchange(), isOperateInput);
}

// Chooses the machine's event from its state and from which fields are filled. The order matters:
// search and pounce states are settled first, then an early Enter is held, and only then do the
// fields decide. The texts are taken by value so that typing during a wait cannot change them.
async::Task<void> ContestOperationEventHandler::_submit(std::string call, std::string exchange, bool isOperateInput) {
  const async::LifeToken::Watch life = _life.watch();
  const bool hasCall = !call.empty();
  const bool hasExchange = !exchange.empty();
  const SingleCallRunStatePtr state = _machine.currentState();
  switch (state->kind()) {
    case QsoStateKind::spListeningCq:
      _submitTransition(hasCall ? SingleCallRunEventPtr(std::make_shared<SpPounce>()) : std::make_shared<Retry>());
      co_return;
    case QsoStateKind::spWaitingHisExchange: {
      // His exchange can be logged only with a call beside it; if either is missing, the machine
      // is asked to retry.
      if (!hasCall || !hasExchange) {
        _submitTransition(std::make_shared<Retry>());
        co_return;
      }
      std::string myExchange = co_await _myExchange();
      if (life.ended()) co_return;
      _submitTransition(std::make_shared<SpSubmitHisExchange>(std::move(myExchange)));
      co_return;
    }
    default:
      break;
  }
  // Only a real Enter can be held; _handleHisCallAndMyExchange passes false and always goes on.
  if (isOperateInput && _holdsEnter(state->kind(), hasCall, hasExchange)) {
    logging::log().info("Enter held", "contest", {{"runId", _runId}, {"state", shortTypeName(typeid(*state))}});
    // No exchange here means a new call typed over the TU, so his exchange is what the operator
    // types next.
    if (!hasExchange) _exchangeNext();
    // A later Enter replaces one already held, and cancel or wipe discards it.
    _heldEnter = HeldEnter{.heldIn = state->kind(), .call = std::move(call), .exchange = std::move(exchange)};
    co_return;
  }
  if (!hasCall && !hasExchange) {
    _submitTransition(std::make_shared<Retry>());
  } else if (hasCall && hasExchange && state->kind() != QsoStateKind::heAsksOperator) {
    _submitTransition(std::make_shared<SubmitMyExchange>(std::move(exchange), std::move(call)));
  } else if (hasCall) {
    // A caller who asked is answered with the report again, his exchange typed ahead or not.
    switch (state->kind()) {
      case QsoStateKind::waitingSubmitCall:
      case QsoStateKind::heRepeatCorrectCallAnswer:
      case QsoStateKind::heAsksOperator:
        // His call and the report go out now: whatever is typed next is his exchange.
        if (isOperateInput) _exchangeNext();
        break;
      default:
        break;
    }
    // The state may change while the QSOs are counted. The event goes to whatever state the
    // machine is in by then, and _submitTransition shows a refusal if it is not accepted.
    std::string myExchange = co_await _myExchange();
    if (life.ended()) co_return;
    _submitTransition(std::make_shared<SubmitCallAndHisExchange>(call, std::move(myExchange), isOperateInput));
  } else {
    // What is left is an exchange with no call, which is refused without asking the machine.
    _refuseSubmit(*state, "an exchange without a call");
  }
}

// The audio step has already dealt with sending the call and exchange, so only the machine remains
// to be told. In states not listed here, the command has no effect on the QSO.
async::Task<void> ContestOperationEventHandler::_handleHisCallAndMyExchange() {
  switch (_machine.currentState()->kind()) {
    // After the caller repeated his call the machine takes the report as it does in the first state.
    case QsoStateKind::waitingSubmitCall:
    case QsoStateKind::heRepeatCorrectCallAnswer:
      // Passing false keeps this from being held like an Enter and leaves the input area's next
      // field alone. With both fields empty, _submit turns it into a Retry.
      co_await _handleSubmit(false);
      break;
    case QsoStateKind::waitingSubmitMyExchange:
      // The report has already gone out in this state, so sending it again is a Retry.
      transition(std::make_shared<Retry>());
      break;
    default:
      break;
  }
}

}  // namespace voxtrel::contest_run
