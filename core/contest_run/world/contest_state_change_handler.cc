// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/contest_state_change_handler.h"
#include "contest_run/world/caller_voice.h"

#include "common/trim.h"
#include "common/type_name.h"
#include "contest_run/qso_duplicates.h"
#include "contest_run/qso_machines/callsign_similarity.h"
#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/world/station_speech.h"
#include "logging/log.h"
#include "async/main_loop.h"
#include "crash/stack_trace.h"

namespace voxtrel::contest_run {
namespace {

constexpr const char* kStateCategory = "contest.state";

std::string describe(const SingleCallRunState* state) { return state ? shortTypeName(typeid(*state)) : "null"; }
std::string describe(const SingleCallRunEvent* event) { return event ? shortTypeName(typeid(*event)) : "null"; }

// The caller's callsign of any QSO state.
const std::string& callOf(const SingleCallRunState& state) {
  switch (state.kind()) {
    case QsoStateKind::waitingSubmitCall:
      return kindAs<WaitingSubmitCall>(state)->call;
    case QsoStateKind::heAskForExchange:
      return kindAs<HeAskForExchange>(state)->call;
    case QsoStateKind::heRepeatCorrectCallAnswer:
      return kindAs<HeRepeatCorrectCallAnswer>(state)->call;
    case QsoStateKind::reportMyExchange:
      return kindAs<ReportMyExchange>(state)->call;
    case QsoStateKind::waitingSubmitMyExchange:
      return kindAs<WaitingSubmitMyExchange>(state)->call;
    case QsoStateKind::qsoEnd:
      return kindAs<QsoEnd>(state)->call;
    case QsoStateKind::spListeningCq:
      return kindAs<SpListeningCq>(state)->call;
    case QsoStateKind::spWaitingHisExchange:
      return kindAs<SpWaitingHisExchange>(state)->call;
    case QsoStateKind::spQsoEnd:
      return kindAs<SpQsoEnd>(state)->call;
    case QsoStateKind::heAsksOperator:
      return kindAs<HeAsksOperator>(state)->call;
  }
  static const std::string none;
  return none;
}

// Inserts a finished QSO, reports it, and scores it. Holds nothing of the run but its score, which it
// reaches only while the run's session still exists, so it completes even when the run stops meanwhile:
// a QSO entered just before the end is in the table, the score and the review alike.
async::Task<void> storeQso(db::AppDatabase& database, db::QsoTableData row,
                           [[maybe_unused]] async::PendingCount::Hold storing, std::weak_ptr<ScoreManager> score) {
  try {
    const auto stored = co_await database.insertQso(row);
    if (!stored) {
      logging::log().warn("QSO was not inserted", kStateCategory);
      co_return;
    }
    const auto rows = co_await database.qsosOfRun(stored->runId);
    const bool duplicate = isDuplicateQso(rows, *stored);
    logging::log().info("QSO logged", "contest.qso",
                        {{"runId", stored->runId},
                         {"qsoId", stored->id},
                         {"elapsedSeconds", stored->utcInSeconds},
                         {"call", stored->callsign},
                         {"exchange", stored->exchange},
                         {"correctCall", stored->callsignCorrect},
                         {"correctExchange", stored->exchangeCorrect},
                         {"duplicate", duplicate}});
    if (const auto scoring = score.lock()) scoring->addQso(rows);
  } catch (const std::exception& error) {
    logging::log().error("failed to log the QSO, advancing anyway", kStateCategory,
                         {.error = error, .fields = {{"call", row.callsign}}, .stackTrace = stackTraceOf(error)});
  }
}

}  // namespace

ContestStateChangeHandler::ContestStateChangeHandler(std::string runId, ContestTimer& timer, RunTimeline& timeline,
                                                     std::shared_ptr<const contest_type::ContestType> contestType,
                                                     ContestDataManager& data, SingleCallStateMachine& machine,
                                                     std::shared_ptr<ScoreManager> scoreManager,
                                                     async::PendingCount qsoStores, training::AnswerSource& answers,
                                                     training::TrainingDifficulty difficulty, CallerVoices voices,
                                                     ExhaustedCallback onExhausted, Companions companions,
                                                     OnAirVoices* onAir, HeardCallback onHeard,
                                                     LifelikeCallers* lifelike)
    : _runId(std::move(runId)),
      _timer(timer),
      _contestType(std::move(contestType)),
      _data(data),
      _machine(machine),
      _scoreManager(std::move(scoreManager)),
      _qsoStores(std::move(qsoStores)),
      _answers(answers),
      _onExhausted(std::move(onExhausted)),
      _onAirVoices(onAir),
      _voices(std::move(voices)),
      _renderer(data.audioLoader, difficulty, onAir, _voices.of),
      _onHeard(std::move(onHeard)),
      _companionRandom(companions.seed),
      _onCompanionWorked(std::move(companions.onWorked)),
      _lifelike(lifelike),
      _timeline(timeline) {}

std::int64_t ContestStateChangeHandler::_runMs() const {
  // The run clock's whole seconds, as the run's log keeps time: the moment a worker's result comes back
  // within a second varies from run to run, and nothing the band decides may depend on it.
  return std::chrono::duration_cast<std::chrono::milliseconds>(_timer.elapsed()).count();
}

Band::Draw ContestStateChangeHandler::_draw(std::string& exhaustedReason) {
  return [this, &exhaustedReason]() -> std::optional<training::ContestAnswer> {
    try {
      return _answers.generateAnswer();
    } catch (const training::AnswerSourceExhausted& exhausted) {
      exhaustedReason = exhausted.reason();
      return std::nullopt;
    }
  };
}

void ContestStateChangeHandler::operatorCommand(OperationEvent event) {
  if (_lifelike == nullptr || _life.ended()) return;
  if (event == OperationEvent::cq || event == OperationEvent::myCall) _lifelike->ownCallSent(_runMs());
  if (event != OperationEvent::b4) return;
  const SingleCallRunStatePtr state = _machine.currentState();
  switch (state->kind()) {
    case QsoStateKind::waitingSubmitCall:
    case QsoStateKind::heAskForExchange:
    case QsoStateKind::heRepeatCorrectCallAnswer:
      break;
    default:
      return;
  }
  std::string exhaustedReason;
  auto callers = _lifelike->before(callOf(*state), _runMs(), _draw(exhaustedReason));
  if (callers || !exhaustedReason.empty()) _callersChanged(callers, exhaustedReason);
}

void ContestStateChangeHandler::_callersChanged(const std::optional<LifelikeCallers::Callers>& callers,
                                                const std::string& exhaustedReason) {
  if (!callers) {
    _endAnswers(exhaustedReason).detach();
    return;
  }
  _machine.transition(std::make_shared<CallersChanged>(callers->call, callers->exchange, callers->calling));
}

void ContestStateChangeHandler::dispose() {
  _life.end();
  _retryTimer.cancel();
}

const std::string& ContestStateChangeHandler::_stationCallsign() {
  if (!_stationCall) _stationCall = _data.appSettings.stationCallsign();
  return *_stationCall;
}

std::optional<ContestStateChangeHandler::FinishedQso> ContestStateChangeHandler::_finishedQso(
    const SingleCallRunState& state) {
  FinishedQso qso;
  std::string sent;
  if (const auto* end = kindAs<QsoEnd>(state)) {
    qso = {end->call, end->exchange, end->correctedCall.value_or(end->submittedCall), end->receivedExchange};
  } else if (const auto* spEnd = kindAs<SpQsoEnd>(state)) {
    // The exchange he sent the station is the state's own: read again as the fields stand, the QSO must
    // not count twice.
    qso = {spEnd->call, spEnd->exchange, _data.inputHandler.hisCall, std::string(trim(_data.inputHandler.exchange))};
    qso.loggedFromFields = true;
    sent = spEnd->myExchange;
  } else {
    return std::nullopt;
  }
  if (!qso.loggedCall.empty() && !qso.loggedExchange.empty()) {
    if (!qso.loggedFromFields) sent = _contestType->buildMyExchange(++_loggedQsos);
    qso.row =
        db::QsoTableData{.utcInSeconds = _timer.elapsed().count(),
                         .runId = _runId,
                         .stationCallsign = _stationCallsign(),
                         .callsign = qso.loggedCall,
                         .callsignCorrect = qso.trueCall,
                         .exchange = _contestType->exchangeManager().processExchange(qso.loggedExchange, qso.trueCall),
                         .exchangeCorrect = qso.trueExchange,
                         .exchangeSent = std::move(sent)};
    qso.storing = _qsoStores.hold();
  }
  return qso;
}

void ContestStateChangeHandler::handleToState(SingleCallRunStatePtr state, SingleCallRunEventPtr event) {
  if (_life.ended()) return;
  // A finished QSO is fixed the moment the machine enters its end, so that a stop which comes before its
  // handling (or while the closing audio loads) does not lose it.
  auto finished = _finishedQso(*state);
  async::mainLoop().post([this, life = _life.watch(), state = std::move(state), event = std::move(event),
                          finished = std::move(finished), database = &_data.appDatabase,
                          score = std::weak_ptr(_scoreManager)]() mutable {
    if (!life.ended()) {
      _handleToState(std::move(state), std::move(event), std::move(finished)).detach();
    } else if (finished && finished->row) {
      storeQso(*database, std::move(*finished->row), std::move(finished->storing), score).detach();
    }
  });
}

void ContestStateChangeHandler::_setupRetryTimer(const SingleCallRunState& state) {
  _retryTimer.cancel();
  switch (state.kind()) {
    case QsoStateKind::reportMyExchange:
    case QsoStateKind::qsoEnd:
    case QsoStateKind::spQsoEnd:
      return;
    default:
      break;
  }
  const int extraValues = std::max(_contestType->definition().mostSpokenValues() - 1, 0);
  _retryTimer = _timeline.startTimer(kRetryDelay + kRetryDelayPerValue * extraValues,
                                     [this] { _machine.transition(std::make_shared<Retry>()); });
}

async::Task<void> ContestStateChangeHandler::_handleToState(SingleCallRunStatePtr state, SingleCallRunEventPtr event,
                                                            std::optional<FinishedQso> finished) {
  const async::LifeToken::Watch life = _life.watch();
  db::AppDatabase& database = _data.appDatabase;
  const std::weak_ptr<ScoreManager> score = _scoreManager;
  if (life.ended()) co_return;
  if (_lifelike) {
    // Lifelike callers say more (a correction, a question, slower after failed tries): each waits his
    // time once he has been heard, so a long answer is not cut short by the next retry.
    _retryTimer.cancel();
  } else {
    _setupRetryTimer(*state);
  }
  try {
    co_await _playAudioByStateChange(state, event);
  } catch (const std::exception& error) {
    if (!life.ended()) {
      logging::log().error("Failed to play audio for state change", kStateCategory,
                           {.error = error,
                            .fields = {{"to", describe(state.get())}, {"event", describe(event.get())}},
                            .stackTrace = stackTraceOf(error)});
    }
  }
  if (life.ended()) {
    // The run stopped while the closing audio loaded: the QSO is still the operator's.
    if (finished && finished->row) {
      co_await storeQso(database, std::move(*finished->row), std::move(finished->storing), score);
    }
    co_return;
  }
  if (_lifelike) _retryAfterHeard(state).detach();
  if (state->kind() == QsoStateKind::reportMyExchange) {
    co_await _handleReportMyExchange(state);
  } else if (state->kind() == QsoStateKind::spQsoEnd) {
    // Search and pounce logs the fields as they stand once the closing audio is queued.
    FinishedQso asTyped = std::move(*_finishedQso(*state));
    finished.reset();
    co_await _logQsoAndAdvance(std::move(asTyped));
  } else if (finished) {
    co_await _logQsoAndAdvance(std::move(*finished));
  }
}

void ContestStateChangeHandler::_add(RenderedTransmission rendered, bool isMyAudio, bool reset) {
  if (_life.ended()) return;
  // Where the effects stand before they take this segment: with it, the segment can be rendered again.
  const auto effects = _data.audioPlayer.effectsPosition();
  const std::uint64_t segment =
      _data.audioPlayer.addAudioData(std::move(rendered.pcm), {.isMyAudio = isMyAudio, .isResetCurrentStream = reset});
  if (isMyAudio || segment == 0 || !_onHeard) return;
  rendered.heard.effects = effects.value_or(audio::EffectsPosition{});
  _onHeard(segment, rendered.heard);
}

async::Task<void> ContestStateChangeHandler::_playAudioByStateChange(SingleCallRunStatePtr state,
                                                                     SingleCallRunEventPtr event) {
  const async::LifeToken::Watch life = _life.watch();
  SpeechContext context{
      .callerVoice = _voices.of(callOf(*state)),
      .stationCallsign = _stationCallsign(),
      .spokenExchange = [contest = _contestType](const std::string& exchange, const std::string& callsign) {
        return contest->spokenExchange(exchange, callsign);
      }};
  if (_onAirVoices || _voices.eachOwn || _lifelike) context.voiceOfCall = _voices.of;
  if (_lifelike && !_lifelikeBefore(*state, event.get(), context)) co_return;
  const bool calling = state->kind() == QsoStateKind::waitingSubmitCall &&
                       (event == nullptr || event->kind() == QsoEventKind::nextCall ||
                        event->kind() == QsoEventKind::callersChanged || event->kind() == QsoEventKind::retry);
  const bool overTheTu = std::exchange(_tailEndsNext, false) && calling;
  for (Transmission& transmission : stationSpeech(*state, event.get(), context)) {
    // One after another, so that the letter styles drawn from the run's random source come in the same
    // order at every replay of the seed.
    if (transmission.parts.empty()) continue;
    const bool isMyAudio = transmission.isMyAudio;
    const bool reset = transmission.resetsStream;
    if (_lifelike && !isMyAudio) {
      std::vector<std::string> speakers{transmission.speaker};
      if (transmission.isPileup) {
        speakers.clear();
        for (const auto& part : transmission.parts) speakers.push_back(part.text);
      }
      transmission.band = _lifelike->air(speakers, _runMs(), calling);
      if (overTheTu) {
        co_await _playOver(std::move(transmission), life);
        continue;
      }
    }
    auto rendered =
        co_await _timeline.awaited(_renderer.render(std::move(transmission), _data.appSettings.phonicType(), life));
    if (!rendered) co_return;
    if (state->kind() == QsoStateKind::qsoEnd && isMyAudio) {
      // Reset, it starts at once: the next caller may start over its last words.
      _closingEndsAt =
          async::mainLoop().monotonicNow() +
          std::chrono::microseconds(static_cast<std::int64_t>(audio::durationSeconds(rendered->pcm) * 1e6));
    }
    _add(std::move(*rendered), isMyAudio, reset);
  }
  if (_lifelike && state->kind() == QsoStateKind::reportMyExchange) {
    const std::string doubling = _lifelike->doubler(callOf(*state));
    if (!doubling.empty()) {
      Transmission over{.parts = {{.voiceSet = _voices.of(doubling), .text = doubling}}, .speaker = doubling};
      over.band = _lifelike->air({doubling}, _runMs(), false);
      co_await _playOver(std::move(over), life);
    }
  }
}

async::Task<void> ContestStateChangeHandler::_retryAfterHeard(SingleCallRunStatePtr state) {
  const async::LifeToken::Watch life = _life.watch();
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  if (_machine.currentState() == state) _setupRetryTimer(*state);
}

async::Task<void> ContestStateChangeHandler::_playOver(Transmission transmission, async::LifeToken::Watch life) {
  auto rendered =
      co_await _timeline.awaited(_renderer.render(std::move(transmission), _data.appSettings.phonicType(), life));
  if (!rendered || life.ended()) co_return;
  _data.audioPlayer.playAlongside(std::move(rendered->pcm), {.asCaller = true});
}

bool ContestStateChangeHandler::_lifelikeBefore(const SingleCallRunState& state, const SingleCallRunEvent* event,
                                                SpeechContext& context) {
  const QsoEventKind by = event != nullptr ? event->kind() : QsoEventKind::nextCall;
  const std::string& call = callOf(state);
  switch (state.kind()) {
    case QsoStateKind::waitingSubmitCall: {
      const auto* waiting = kindAs<WaitingSubmitCall>(state);
      if (by == QsoEventKind::retry) {
        // A CQ or a repeat nobody was answered at: some give up, some join.
        const std::vector<std::string> before = _lifelike->calling();
        std::string exhaustedReason;
        auto callers = _lifelike->unanswered(_runMs(), _draw(exhaustedReason));
        if (!callers || callers->calling != before || callers->call != waiting->call) {
          _callersChanged(callers, exhaustedReason);
          return false;
        }
      } else if (by == QsoEventKind::nextCall || by == QsoEventKind::callersChanged) {
        context.exchangeUnasked = _lifelike->givesExchangeUnasked(waiting->pileupCallsigns, call);
      } else if (const auto* query = event != nullptr ? kindAs<QueryPartialCall>(*event) : nullptr) {
        context.alsoAnswering = _lifelike->answersPartialNotHis(query->partial, call);
        _lifelike->failedTry(call);
      } else {
        _lifelike->failedTry(call);
      }
      return true;
    }
    case QsoStateKind::heRepeatCorrectCallAnswer:
      _lifelike->failedTry(call);
      return true;
    case QsoStateKind::waitingSubmitMyExchange:
    case QsoStateKind::heAskForExchange:
    case QsoStateKind::heAsksOperator:
      if (by == QsoEventKind::retry || by == QsoEventKind::askExchange || by == QsoEventKind::askCall)
        _lifelike->failedTry(call);
      return true;
    default:
      return true;
  }
}

async::Task<void> ContestStateChangeHandler::_handleReportMyExchange(SingleCallRunStatePtr report) {
  const async::LifeToken::Watch life = _life.watch();
  logging::log().debug("_handleReportMyExchange!", "contest");
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  logging::log().debug("currentState: " + describe(_machine.currentState().get()), "contest");
  // Only this very report may be answered: a later transition makes this task stale.
  if (_machine.currentState() != report) co_return;
  co_await _timeline.sleep(kReportDecisionDelay);
  if (life.ended() || _machine.currentState() != report) co_return;
  _answerReport(*kindAs<ReportMyExchange>(*report));
}

void ContestStateChangeHandler::_answerReport(const ReportMyExchange& report) {
  const std::string& sent = report.submittedCall;
  if (_lifelike) {
    // Everyone calling hears the report: the station whose call it is takes it, else the one it is
    // closest to, the caller first.
    const std::vector<std::string> calling = _lifelike->calling();
    std::optional<std::string> taker;
    if (std::ranges::find(calling, sent) != calling.end()) {
      taker = sent;
    } else if (shouldRepeatCallsign(report.call, sent)) {
      taker = report.call;
    } else {
      for (const auto& call : calling) {
        if (shouldRepeatCallsign(call, sent)) {
          taker = call;
          break;
        }
      }
    }
    if (!taker) {
      _machine.transition(std::make_shared<CallsignInvalid>());
    } else if (*taker == report.call) {
      SingleCallRunEventPtr answer = _lifelike->answerReport(report, _runMs());
      _machine.transition(answer ? answer : std::make_shared<ReceiveExchange>());
    } else {
      logging::log().info("Pile-up station answered", "contest.answer",
                          {{"runId", _runId}, {"call", *taker}, {"caller", report.call}});
      if (_onCompanionWorked) _onCompanionWorked(*taker);
      _machine.transition(std::make_shared<ReceiveExchangeFrom>(*taker, _lifelike->exchangeOf(*taker).value_or("")));
    }
    return;
  }
  const auto companionWhere = [&](auto&& hears) -> std::optional<std::string> {
    for (const auto& call : report.pileupCallsigns) {
      if (call != report.call && hears(call)) return call;
    }
    return std::nullopt;
  };
  // A call sent exactly is his whose call it is; otherwise the caller hears himself first in a call close
  // to his, then the others of the pile-up in theirs.
  std::optional<std::string> companion;
  if (sent != report.call) companion = companionWhere([&](const std::string& call) { return call == sent; });
  if (sent == report.call || (!companion && shouldRepeatCallsign(report.call, sent))) {
    _machine.transition(std::make_shared<ReceiveExchange>());
    return;
  }
  if (!companion) {
    companion = companionWhere([&](const std::string& call) { return shouldRepeatCallsign(call, sent); });
  }
  if (!companion) {
    _machine.transition(std::make_shared<CallsignInvalid>());
    return;
  }
  std::vector<std::string> waiting;
  for (const auto& call : report.pileupCallsigns) {
    if (call != *companion) waiting.push_back(call);
  }
  _callingAgain = training::ContestAnswer{.call = report.call, .exchange = report.exchange, .pileupCallsigns = waiting};
  // What the operator's call history keeps of him, as of every caller.
  const auto history = _data.callFiles.callHistoryOf(_contestType->definition().id());
  std::string exchange = _contestType->exchangeManager().generateExchange(_companionRandom, *companion, history.get());
  logging::log().info("Pile-up station answered", "contest.answer",
                      {{"runId", _runId}, {"call", *companion}, {"exchange", exchange}, {"caller", report.call}});
  if (_onCompanionWorked) _onCompanionWorked(*companion);
  _machine.transition(std::make_shared<ReceiveExchangeFrom>(*companion, std::move(exchange)));
}

async::Task<void> ContestStateChangeHandler::_logQsoAndAdvance(FinishedQso qso) {
  const async::LifeToken::Watch life = _life.watch();
  if (!qso.row) {
    logging::log().warn("QSO skipped: his call or exchange is empty", kStateCategory,
                        {.fields = {{"call", qso.loggedCall}, {"exchange", qso.loggedExchange}}});
  } else {
    const std::uint64_t stored = _timeline.begin();
    co_await storeQso(_data.appDatabase, *qso.row, std::move(qso.storing), _scoreManager);
    if (life.ended()) co_return;
    co_await _timeline.settle(stored);
  }
  if (life.ended()) co_return;
  // A run's QSO emptied the fields the moment it ended (what he types over the TU is the next QSO's);
  // search and pounce logged them as they stood, and empties them now.
  if (qso.loggedFromFields) _data.inputHandler.clear();
  std::optional<training::ContestAnswer> next;
  std::string exhaustedReason;
  if (_lifelike) {
    next = co_await _lifelikeNext(qso.trueCall, exhaustedReason);
    if (life.ended()) co_return;
    if (!next) {
      co_await _endAnswers(exhaustedReason);
      co_return;
    }
    _machine.transition(std::make_shared<NextCall>(next->call, next->exchange, next->pileupCallsigns));
    co_return;
  }
  if (_callingAgain) {
    // The pile-up a companion was worked from calls again before anyone new.
    next = std::exchange(_callingAgain, std::nullopt);
  } else {
    try {
      next = _answers.generateAnswer();
    } catch (const training::AnswerSourceExhausted& exhausted) {
      exhaustedReason = exhausted.reason();
    }
  }
  if (!next) {
    co_await _endAnswers(exhaustedReason);
    co_return;
  }
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  _machine.transition(std::make_shared<NextCall>(next->call, next->exchange, next->pileupCallsigns));
}

async::Task<void> ContestStateChangeHandler::_endAnswers(std::string reason) {
  const async::LifeToken::Watch life = _life.watch();
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  logging::log().info("Answer sequence completed", "contest", {{"runId", _runId}, {"reason", reason}});
  _onExhausted(reason);
}

async::Task<std::optional<training::ContestAnswer>> ContestStateChangeHandler::_lifelikeNext(
    const std::string& worked, std::string& exhaustedReason) {
  const async::LifeToken::Watch life = _life.watch();
  _lifelike->qsoLogged();
  const auto callers = _lifelike->afterQso(worked, _runMs(), _draw(exhaustedReason));
  if (!callers) co_return std::nullopt;
  if (const auto overlap = _lifelike->tailEnd()) {
    // He starts before the TU ends: played over it rather than after it.
    const auto wait = _closingEndsAt - *overlap - async::mainLoop().monotonicNow();
    const std::uint64_t waited = _timeline.begin();
    if (wait > std::chrono::nanoseconds::zero()) co_await async::sleep(wait);
    if (life.ended()) co_return std::nullopt;
    co_await _timeline.settle(waited);
    _tailEndsNext = true;
  } else if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) {
    co_return std::nullopt;
  }
  if (life.ended()) co_return std::nullopt;
  co_return training::ContestAnswer{
      .call = callers->call, .exchange = callers->exchange, .pileupCallsigns = callers->calling};
}

}  // namespace voxtrel::contest_run
