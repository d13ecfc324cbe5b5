// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/lifelike_caller_decisions.h"

#include <algorithm>

#include "contest_run/qso_machines/call_of.h"
#include "contest_run/qso_machines/callsign_similarity.h"
#include "contest_run/qso_machines/kind_as.h"
#include "logging/log.h"

namespace voxtrel::contest_run {

// Turns what happens in a QSO into questions to the band, and the band's replies into callers,
// speech context or machine events. The band holds who is calling; the methods here pass it the
// run clock's time and, where new stations may join, a draw on the run's answer source. The run
// opens with the first callers, then commands, states and reports act on them until a logged QSO
// brings the next ones.
LifelikeCallerDecisions::LifelikeCallerDecisions(Run run, LifelikeCallers& band, const ContestTimer& timer,
                                                 training::TrainingMode mode)
    : _run(std::move(run)), _band(band), _timer(timer), _mode(mode) {}

std::int64_t LifelikeCallerDecisions::_runMs() const {
  // The run clock's whole seconds, as the run's log keeps time: the moment a worker's result comes back
  // within a second varies from run to run, and nothing the band decides may depend on it.
  return std::chrono::duration_cast<std::chrono::milliseconds>(_timer.elapsed()).count();
}

// The draw keeps a reference to the caller's string, through which the reason comes back when the
// source has nobody left. It must therefore not be kept beyond the method that made it.
Band::Draw LifelikeCallerDecisions::_draw(std::string& exhaustedReason) {
  return [this, &exhaustedReason] { return answerFrom(_run.answers, exhaustedReason); };
}

CallersNow LifelikeCallerDecisions::_now(const std::optional<LifelikeCallers::Callers>& callers,
                                         std::string exhaustedReason) {
  // A result without callers carries only the reason.
  if (!callers) return {.exhaustedReason = std::move(exhaustedReason)};
  return {.callers = training::ContestAnswer{
              .call = callers->call, .exchange = callers->exchange, .pileupCallsigns = callers->calling}};
}

training::ContestAnswer LifelikeCallerDecisions::first() {
  // The first callers of the band; a source with nobody left ends the run as it would without them.
  std::string exhaustedReason = training::AnswerSourceExhausted::kPoolExhausted;
  // The band opens at time 0, the start of the run clock. The reason is set beforehand, so the
  // exception has one even if the draw writes none.
  const auto callers = _band.open(0, _draw(exhaustedReason));
  if (!callers) throw training::AnswerSourceExhausted(exhaustedReason);
  return {.call = callers->call, .exchange = callers->exchange, .pileupCallsigns = callers->calling, .mode = _mode};
}

std::optional<CallersNow> LifelikeCallerDecisions::operatorCommand(OperationEvent event,
                                                                   const SingleCallRunState& current) {
  // Both commands put the operator's own call on the air, so the band is told in whatever state
  // the QSO is; neither changes the callers here.
  if (event == OperationEvent::cq || event == OperationEvent::myCall) _band.ownCallSent(_runMs());
  if (event != OperationEvent::b4) return std::nullopt;
  // B4 acts only in these three states; in waitingSubmitMyExchange, for example, it leaves the
  // callers as they are.
  switch (current.kind()) {
    case QsoStateKind::waitingSubmitCall:
    case QsoStateKind::heAskForExchange:
    case QsoStateKind::heRepeatCorrectCallAnswer:
      break;
    default:
      return std::nullopt;
  }
  std::string exhaustedReason;
  auto callers = _band.before(callOf(current), _runMs(), _draw(exhaustedReason));
  // No callers and no reason means that nothing changed. With a reason, the empty result goes on
  // to tell that the source ran out.
  if (!callers && exhaustedReason.empty()) return std::nullopt;
  return _now(callers, std::move(exhaustedReason));
}

std::optional<CallersNow> LifelikeCallerDecisions::beforeHeard(const SingleCallRunState& state,
                                                               const SingleCallRunEvent* event,
                                                               SpeechContext& context) {
  // A state entered without an event is treated as the start of a new call.
  const QsoEventKind by = event != nullptr ? event->kind() : QsoEventKind::nextCall;
  const std::string& call = callOf(state);
  switch (state.kind()) {
    case QsoStateKind::waitingSubmitCall: {
      const auto* waiting = kindAs<WaitingSubmitCall>(state);
      if (by == QsoEventKind::retry) {
        // A CQ or a repeat nobody was answered at: some give up, some join.
        const std::vector<std::string> before = _band.calling();
        // The list of calling stations was copied above because the next call may change it, and
        // the comparison needs the old one.
        std::string exhaustedReason;
        auto callers = _band.unanswered(_runMs(), _draw(exhaustedReason));
        // A new answering station counts as a change even if the list is the same: A and B calling
        // with A answering, then B answering, is reported. If neither differs, the state is heard
        // as it stands.
        if (!callers || callers->calling != before || callers->call != waiting->call) {
          return _now(callers, std::move(exhaustedReason));
        }
      } else if (by == QsoEventKind::nextCall || by == QsoEventKind::callersChanged) {
        context.exchangeUnasked = _band.givesExchangeUnasked(waiting->pileupCallsigns, call);
      } else if (const auto* query = event != nullptr ? kindAs<QueryPartialCall>(*event) : nullptr) {
        // A partial call may bring in stations other than the one answering, and it still costs
        // that one a failed try.
        context.alsoAnswering = _band.answersPartialNotHis(query->partial, call);
        _band.failedTry(call);
      } else {
        _band.failedTry(call);
      }
      return std::nullopt;
    }
    case QsoStateKind::heRepeatCorrectCallAnswer:
      _band.failedTry(call);
      return std::nullopt;
    case QsoStateKind::waitingSubmitMyExchange:
    case QsoStateKind::heAskForExchange:
    case QsoStateKind::heAsksOperator:
      // Only a repeat or a question back counts as a failed try; reaching these states by another
      // event costs the caller nothing.
      if (by == QsoEventKind::retry || by == QsoEventKind::askExchange || by == QsoEventKind::askCall)
        _band.failedTry(call);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// In a pile-up each part's text is the call of a station, so the parts replace the single speaker.
// The band's reply is stored in the transmission, so this has to run before that is rendered.
void LifelikeCallerDecisions::air(Transmission& transmission, bool calling) {
  std::vector<std::string> speakers{transmission.speaker};
  if (transmission.isPileup) {
    speakers.clear();
    for (const auto& part : transmission.parts) speakers.push_back(part.text);
  }
  transmission.band = _band.air(speakers, _runMs(), calling);
}

std::string LifelikeCallerDecisions::doubler(const ReportMyExchange& report) { return _band.doubler(report.call); }

SingleCallRunEventPtr LifelikeCallerDecisions::answerReport(const ReportMyExchange& report) {
  const std::string& sent = report.submittedCall;
  // Everyone calling hears the report: the station whose call it is takes it, else the one it is closest
  // to, the caller first.
  const std::vector<std::string> calling = _band.calling();
  std::optional<std::string> taker;
  // An exact match wins over likeness to the current caller: with K1ABC answering and K1ABD also
  // calling, a report to K1ABD goes to K1ABD. Among the others that are merely close, the first in
  // calling order takes it.
  if (std::ranges::find(calling, sent) != calling.end()) {
    taker = sent;
  } else if (shouldRepeatCallsign(report.call, sent)) {
    taker = report.call;
  } else if (const auto close = std::ranges::find_if(
                 calling, [&](const std::string& call) { return shouldRepeatCallsign(call, sent); });
             close != calling.end()) {
    taker = *close;
  }
  // With no taker, the report is answered as an invalid call.
  if (!taker) return std::make_shared<CallsignInvalid>();
  if (*taker == report.call) {
    // The band may choose its own answer for the current caller; when it gives none, he simply
    // sends his exchange.
    SingleCallRunEventPtr answer = _band.answerReport(report, _runMs());
    return answer ? answer : std::make_shared<ReceiveExchange>();
  }
  logging::log().info("Pile-up station answered", "contest.answer",
                      {{"runId", _run.id}, {"call", *taker}, {"caller", report.call}});
  // The callback is optional, and it runs before the machine gets the event that moves the QSO to
  // the other station.
  if (_run.onCompanionWorked) _run.onCompanionWorked(*taker);
  return std::make_shared<ReceiveExchangeFrom>(*taker, _band.exchangeOf(*taker).value_or(""));
}

// The band counts the finished QSO before it is asked who calls next. Whether the next caller
// starts over the TU is asked only when there is one; otherwise the result carries just the
// reason.
CallersNow LifelikeCallerDecisions::next(const std::string& worked) {
  _band.qsoLogged();
  std::string exhaustedReason;
  const auto callers = _band.afterQso(worked, _runMs(), _draw(exhaustedReason));
  CallersNow now = _now(callers, std::move(exhaustedReason));
  if (now.callers) now.overTheTu = _band.tailEnd();
  return now;
}

}  // namespace voxtrel::contest_run
