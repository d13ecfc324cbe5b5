// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/contest_state_change_handler.h"

#include "common/trim.h"
#include "common/type_name.h"
#include "contest_type/qso_duplicates.h"
#include "contest_run/qso_machines/call_of.h"
#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/world/station_speech.h"
#include "logging/log.h"
#include "async/main_loop.h"

namespace voxtrel::contest_run {
namespace {

// Plays what each QSO state calls for, then pushes the machine on: a timed retry, an answer to the
// operator's report, or the next caller after a QSO is handled. handleToState captures a finished
// QSO at once and posts the rest to the main loop, where _handleToState plays the audio and then
// answers or logs. Who calls is decided by the CallerDecisions object, and this code hands the
// outcome to the machine as an event. The handler may be disposed during a wait, so its coroutines
// carry a watch on the life token, while storeQso needs nothing of the handler.
constexpr const char* kStateCategory = "contest.state";

std::string describe(const SingleCallRunState* state) { return state ? shortTypeName(typeid(*state)) : "null"; }
std::string describe(const SingleCallRunEvent* event) { return event ? shortTypeName(typeid(*event)) : "null"; }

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
    // Read after the insert, so that the duplicate check and the score both work from the table
    // with this QSO in it.
    const auto rows = co_await database.qsosOfRun(stored->runId);
    const bool duplicate = contest_type::isDuplicateQso(rows, *stored);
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
    // The exception stops here, so _logQsoAndAdvance still goes on to the next caller.
    logging::log().error("failed to log the QSO, advancing anyway", kStateCategory, error, {{"call", row.callsign}});
  }
}

}  // namespace

// The renderer takes its lookup from the member `_voices`, not from the moved-from `sound.voices`,
// so `_voices` must be declared before `_renderer`.
ContestStateChangeHandler::ContestStateChangeHandler(Run run, Sound sound, std::unique_ptr<CallerDecisions> callers)
    : _runId(std::move(run.id)),
      _timer(run.timer),
      _contestType(std::move(run.contestType)),
      _data(run.data),
      _machine(run.machine),
      _scoreManager(std::move(run.score)),
      _qsoStores(std::move(run.qsoStores)),
      _onExhausted(std::move(run.onExhausted)),
      _onAirVoices(sound.onAir),
      _voices(std::move(sound.voices)),
      _renderer(run.data.audioLoader, sound.difficulty, sound.onAir, _voices.of),
      _onHeard(std::move(sound.onHeard)),
      _callers(std::move(callers)),
      _timeline(run.timeline) {}

void ContestStateChangeHandler::operatorCommand(OperationEvent event) {
  if (_life.ended()) return;
  // The state is dereferenced, so a command may come only once the machine has one.
  if (const auto now = _callers->operatorCommand(event, *_machine.currentState())) _callersChanged(*now);
}

void ContestStateChangeHandler::_callersChanged(const CallersNow& now) {
  if (!now.callers) {
    // Detached, as this function cannot wait: the run is told of the end once the audio has
    // finished, and the machine gets no event.
    _endAnswers(now.exhaustedReason).detach();
    return;
  }
  _machine.transition(
      std::make_shared<CallersChanged>(now.callers->call, now.callers->exchange, now.callers->pileupCallsigns));
}

void ContestStateChangeHandler::dispose() {
  // Posted work and suspended coroutines find the token ended at their next check, and the
  // cancelled timer sends no further Retry.
  _life.end();
  _retryTimer.cancel();
}

const std::string& ContestStateChangeHandler::_stationCallsign() {
  // Read from the settings at first use and then kept, so a setting changed during the run does
  // not split its QSOs between two station calls.
  if (!_stationCall) _stationCall = _data.appSettings.stationCallsign();
  return *_stationCall;
}

// Gives none for a state that ends no QSO, and a QSO without a row when the logged call or
// exchange is empty. A complete QSO of a run moves the count on, so its end state must be read
// only once; a search and pounce end may be read again.
std::optional<ContestStateChangeHandler::FinishedQso> ContestStateChangeHandler::_finishedQso(
    const SingleCallRunState& state) {
  FinishedQso qso;
  std::string sent;
  if (const auto* end = kindAs<QsoEnd>(state)) {
    // A corrected call wins over the submitted one: with K1AB submitted and K1ABC as the
    // correction, K1ABC is logged.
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
    // The count goes up before it is used: after 4 logged QSOs the exchange is built with 5. A QSO
    // with an empty call or exchange uses up no number.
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
    // The hold travels with the row into storeQso, so the store counts as pending from this moment
    // until it is done.
    qso.storing = _qsoStores.hold();
  }
  return qso;
}

void ContestStateChangeHandler::handleToState(SingleCallRunStatePtr state, SingleCallRunEventPtr event) {
  if (_life.ended()) return;
  // A finished QSO is fixed the moment the machine enters its end, so that a stop which comes before its
  // handling (or while the closing audio loads) does not lose it.
  auto finished = _finishedQso(*state);
  // `this` may be used only after the watch shows the handler still lives, so the lambda carries
  // the database pointer and a weak score of its own for the other branch. The database must
  // outlive the posted work.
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
  // An earlier state's timer must not fire into this one, so it is cancelled even for the three
  // kinds below, which get no retry because this handler moves the machine on from them itself.
  _retryTimer.cancel();
  switch (state.kind()) {
    case QsoStateKind::reportMyExchange:
    case QsoStateKind::qsoEnd:
    case QsoStateKind::spQsoEnd:
      return;
    default:
      break;
  }
  // A contest whose exchange has up to 3 spoken values has 2 extra ones and waits kRetryDelay plus
  // twice kRetryDelayPerValue; with 1 value or none the extra is 0.
  const int extraValues = std::max(_contestType->definition().mostSpokenValues() - 1, 0);
  _retryTimer = _timeline.startTimer(kRetryDelay + kRetryDelayPerValue * extraValues,
                                     [this] { _machine.transition(std::make_shared<Retry>()); });
}

async::Task<void> ContestStateChangeHandler::_handleToState(SingleCallRunStatePtr state, SingleCallRunEventPtr event,
                                                            std::optional<FinishedQso> finished) {
  // The watch, database and score are taken before the first wait, because afterwards the handler
  // may be gone and a captured QSO must still be stored without it.
  const async::LifeToken::Watch life = _life.watch();
  db::AppDatabase& database = _data.appDatabase;
  const std::weak_ptr<ScoreManager> score = _scoreManager;
  if (life.ended()) co_return;
  // The timer runs either from the entry of the state, so that rendering and playing eat into the
  // delay, or from the end of the audio, when _retryAfterHeard starts it below.
  if (_callers->retriesOnceHeard()) {
    _retryTimer.cancel();
  } else {
    _setupRetryTimer(*state);
  }
  try {
    co_await _playAudioByStateChange(state, event);
  } catch (const std::exception& error) {
    // A failure to play is only logged: the report is still answered and the QSO still stored, so
    // the run does not stall on a sound.
    if (!life.ended()) {
      logging::log().error("Failed to play audio for state change", kStateCategory, error,
                           {{"to", describe(state.get())}, {"event", describe(event.get())}});
    }
  }
  if (life.ended()) {
    // The run stopped while the closing audio loaded: the QSO is still the operator's.
    if (finished && finished->row) {
      co_await storeQso(database, std::move(*finished->row), std::move(finished->storing), score);
    }
    co_return;
  }
  // Detached, because it waits for the audio to end while the report or the logging below
  // proceeds.
  if (_callers->retriesOnceHeard()) _retryAfterHeard(state).detach();
  if (state->kind() == QsoStateKind::reportMyExchange) {
    co_await _handleReportMyExchange(state);
  } else if (state->kind() == QsoStateKind::spQsoEnd) {
    // Search and pounce logs the fields as they stand once the closing audio is queued.
    FinishedQso asTyped = std::move(*_finishedQso(*state));
    // Let go only after the fields were read again, so that with complete fields the new hold is
    // in place before the captured one is released.
    finished.reset();
    co_await _logQsoAndAdvance(std::move(asTyped));
  } else if (finished) {
    co_await _logQsoAndAdvance(std::move(*finished));
  }
}

void ContestStateChangeHandler::_add(RenderedTransmission rendered, bool isMyAudio, bool reset,
                                     const std::string& speaker) {
  if (_life.ended()) return;
  // Where the effects stand before they take this segment: with it, the segment can be rendered again.
  const auto effects = _data.audioPlayer.effectsPosition();
  // Only the samples are moved out here; `rendered.heard` stays whole for the callback below. The
  // operator's own audio carries no station frequency.
  const std::uint64_t segment = _data.audioPlayer.addAudioData(
      std::move(rendered.pcm),
      {.isMyAudio = isMyAudio,
       .isResetCurrentStream = reset,
       .stationHz = isMyAudio || !_voices.frequencyOf ? std::nullopt : _voices.frequencyOf(speaker)});
  // The callback hears only of other stations' audio, and only when the player gave it a segment
  // number other than 0.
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
  // Otherwise `voiceOfCall` stays unset and the speech has only `callerVoice` to go by.
  if (_onAirVoices || _voices.eachOwn) context.voiceOfCall = _voices.of;
  // Asked before anything is rendered: when other callers take over, this state's speech is
  // dropped whole and the machine moves on to them.
  if (const auto now = _callers->beforeHeard(*state, event.get(), context)) {
    _callersChanged(*now);
    co_return;
  }
  // True only when the wait for a call begins or repeats: no event, a next caller, changed callers
  // or a retry. Any other event leading to the same state leaves it false.
  const bool calling = state->kind() == QsoStateKind::waitingSubmitCall &&
                       (event == nullptr || event->kind() == QsoEventKind::nextCall ||
                        event->kind() == QsoEventKind::callersChanged || event->kind() == QsoEventKind::retry);
  // The exchange stands first so that the flag is cleared whatever `calling` is; after `&&` it
  // could survive and put a later, unrelated call over the audio.
  const bool overTheTu = std::exchange(_tailEndsNext, false) && calling;
  for (Transmission& transmission : stationSpeech(*state, event.get(), context)) {
    // One after another, so that the letter styles drawn from the run's random source come in the same
    // order at every replay of the seed.
    if (transmission.parts.empty()) continue;
    // These are copied out because the transmission is moved into the renderer before _add needs
    // them.
    const bool isMyAudio = transmission.isMyAudio;
    const bool reset = transmission.resetsStream;
    const std::string speaker = transmission.speaker;
    if (!isMyAudio) {
      // The callers may change the transmission here, so this has to come before rendering.
      _callers->air(transmission, calling);
      if (overTheTu) {
        co_await _playOver(std::move(transmission), life);
        continue;
      }
    }
    auto rendered =
        co_await _timeline.awaited(_renderer.render(std::move(transmission), _data.appSettings.phonicType(), life));
    // Without a rendering the remaining transmissions are dropped too.
    if (!rendered) co_return;
    if (state->kind() == QsoStateKind::qsoEnd && isMyAudio) {
      // Reset, it starts at once: the next caller may start over its last words.
      _closingEndsAt =
          async::mainLoop().monotonicNow() +
          std::chrono::microseconds(static_cast<std::int64_t>(audio::durationSeconds(rendered->pcm) * 1e6));
    }
    _add(std::move(*rendered), isMyAudio, reset, speaker);
  }
  if (const auto* report = kindAs<ReportMyExchange>(*state)) {
    // Asked once the report itself has been queued, so the doubling station has something to talk
    // over.
    const std::string doubling = _callers->doubler(*report);
    if (!doubling.empty()) {
      Transmission over{.parts = {{.voiceSet = _voices.of(doubling), .text = doubling}}, .speaker = doubling};
      _callers->air(over, false);
      co_await _playOver(std::move(over), life);
    }
  }
}

async::Task<void> ContestStateChangeHandler::_retryAfterHeard(SingleCallRunStatePtr state) {
  const async::LifeToken::Watch life = _life.watch();
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  // Compares the state object, not its kind: if the machine has since entered a new state, even of
  // the same kind, this task is stale and must not restart the timer.
  if (_machine.currentState() == state) _setupRetryTimer(*state);
}

async::Task<void> ContestStateChangeHandler::_playOver(Transmission transmission, async::LifeToken::Watch life) {
  auto rendered =
      co_await _timeline.awaited(_renderer.render(std::move(transmission), _data.appSettings.phonicType(), life));
  if (!rendered || life.ended()) co_return;
  // This bypasses _add, so such audio gets no segment of its own and is not reported to
  // `_onHeard`.
  _data.audioPlayer.playAlongside(std::move(rendered->pcm), {.asCaller = true});
}

async::Task<void> ContestStateChangeHandler::_handleReportMyExchange(SingleCallRunStatePtr report) {
  const async::LifeToken::Watch life = _life.watch();
  logging::log().debug("_handleReportMyExchange!", "contest");
  // The report has to be heard out before anybody can answer it.
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  logging::log().debug("currentState: " + describe(_machine.currentState().get()), "contest");
  // Only this very report may be answered: a later transition makes this task stale.
  if (_machine.currentState() != report) co_return;
  co_await _timeline.sleep(kReportDecisionDelay);
  // The machine may have moved or the run stopped during the delay, so both are checked again. The
  // callers are asked only after this, and a stale report never makes them decide.
  if (life.ended() || _machine.currentState() != report) co_return;
  _machine.transition(_callers->answerReport(*kindAs<ReportMyExchange>(*report)));
}

async::Task<void> ContestStateChangeHandler::_logQsoAndAdvance(FinishedQso qso) {
  const async::LifeToken::Watch life = _life.watch();
  if (!qso.row) {
    logging::log().warn("QSO skipped: his call or exchange is empty", kStateCategory,
                        {.fields = {{"call", qso.loggedCall}, {"exchange", qso.loggedExchange}}});
  } else {
    // `begin` and `settle` enclose the wait for the database on the run's timeline. If the handler
    // ended meanwhile, `settle` is skipped, since the timeline is reached through the handler.
    const std::uint64_t stored = _timeline.begin();
    co_await storeQso(_data.appDatabase, *qso.row, std::move(qso.storing), _scoreManager);
    if (life.ended()) co_return;
    co_await _timeline.settle(stored);
  }
  if (life.ended()) co_return;
  // A run's QSO emptied the fields the moment it ended (what he types over the TU is the next QSO's);
  // search and pounce logged them as they stood, and empties them now.
  if (qso.loggedFromFields) _data.inputHandler.clear();
  // The callers are given the true call, not the one typed, so a miscopied call still names the
  // station worked. A skipped QSO comes through here as well and moves on to the next caller.
  const CallersNow next = _callers->next(qso.trueCall);
  if (!next.callers) {
    co_await _endAnswers(next.exhaustedReason);
    co_return;
  }
  if (!co_await _nextCallerStarts(next.overTheTu)) co_return;
  _machine.transition(
      std::make_shared<NextCall>(next.callers->call, next.callers->exchange, next.callers->pileupCallsigns));
}

// The reason is taken by value: _callersChanged detaches this coroutine, and the CallersNow it
// came from may be gone before the audio ends.
async::Task<void> ContestStateChangeHandler::_endAnswers(std::string reason) {
  const async::LifeToken::Watch life = _life.watch();
  if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) co_return;
  logging::log().info("Answer sequence completed", "contest", {{"runId", _runId}, {"reason", reason}});
  _onExhausted(reason);
}

// Gives false when the run ended during the wait, and the caller must then leave the machine
// alone.
async::Task<bool> ContestStateChangeHandler::_nextCallerStarts(std::optional<std::chrono::milliseconds> overTheTu) {
  const async::LifeToken::Watch life = _life.watch();
  if (overTheTu) {
    // He starts before the TU ends: played over it rather than after it.
    const auto wait = _closingEndsAt - *overTheTu - async::mainLoop().monotonicNow();
    const std::uint64_t waited = _timeline.begin();
    // With the TU ending in 1,200 ms and an overlap of 300 ms, the wait is 900 ms. If that moment
    // has already passed, the wait is zero or negative and he starts at once.
    if (wait > std::chrono::nanoseconds::zero()) co_await async::sleep(wait);
    if (life.ended()) co_return false;
    co_await _timeline.settle(waited);
    // Set just before the NextCall transition; _playAudioByStateChange takes it and plays this
    // caller alongside the TU instead of queueing him.
    _tailEndsNext = true;
  } else if (!co_await waitAudioNotPlaying(life, _data.audioPlayer, _timeline)) {
    co_return false;
  }
  co_return !life.ended();
}

}  // namespace voxtrel::contest_run
