// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/plain_caller_decisions.h"

#include "contest_run/qso_machines/callsign_similarity.h"
#include "logging/log.h"

namespace voxtrel::contest_run {
namespace {

// The station of the report's pile-up, not the caller, whose call `hears` the report as his.
template <class Hears>
std::optional<std::string> companionWhere(const ReportMyExchange& report, Hears&& hears) {
  for (const auto& call : report.pileupCallsigns) {
    if (call != report.call && hears(call)) return call;
  }
  return std::nullopt;
}

}  // namespace

PlainCallerDecisions::PlainCallerDecisions(Run run, std::shared_ptr<const contest_type::ContestType> contestType,
                                           const callsign::ContestCallFiles& callFiles, std::int64_t companionSeed)
    : _run(std::move(run)),
      _contestType(std::move(contestType)),
      _callFiles(callFiles),
      _companionRandom(companionSeed) {}

SingleCallRunEventPtr PlainCallerDecisions::answerReport(const ReportMyExchange& report) {
  const std::string& sent = report.submittedCall;
  // A call sent exactly is his whose call it is; otherwise the caller hears himself first in a call close
  // to his, then the others of the pile-up in theirs.
  std::optional<std::string> companion;
  if (sent != report.call) companion = companionWhere(report, [&](const std::string& call) { return call == sent; });
  if (sent == report.call || (!companion && shouldRepeatCallsign(report.call, sent))) {
    return std::make_shared<ReceiveExchange>();
  }
  if (!companion) {
    companion = companionWhere(report, [&](const std::string& call) { return shouldRepeatCallsign(call, sent); });
  }
  if (!companion) return std::make_shared<CallsignInvalid>();
  std::vector<std::string> waiting;
  for (const auto& call : report.pileupCallsigns) {
    if (call != *companion) waiting.push_back(call);
  }
  _callingAgain = training::ContestAnswer{.call = report.call, .exchange = report.exchange, .pileupCallsigns = waiting};
  // What the operator's call history keeps of him, as of every caller.
  const auto history = _callFiles.callHistoryOf(_contestType->definition().id());
  std::string exchange = _contestType->exchangeManager().generateExchange(_companionRandom, *companion, history.get());
  logging::log().info("Pile-up station answered", "contest.answer",
                      {{"runId", _run.id}, {"call", *companion}, {"exchange", exchange}, {"caller", report.call}});
  if (_run.onCompanionWorked) _run.onCompanionWorked(*companion);
  return std::make_shared<ReceiveExchangeFrom>(*companion, std::move(exchange));
}

CallersNow PlainCallerDecisions::next(const std::string& /*worked*/) {
  CallersNow now;
  if (_callingAgain) {
    // The pile-up a companion was worked from calls again before anyone new.
    now.callers = std::exchange(_callingAgain, std::nullopt);
  } else {
    now.callers = answerFrom(_run.answers, now.exhaustedReason);
  }
  return now;
}

}  // namespace voxtrel::contest_run
