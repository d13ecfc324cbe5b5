// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "contest_run/qso_machines/single_call_run_event.h"
#include "contest_run/qso_machines/single_call_run_state.h"
#include "contest_run/shared/operation_event.h"
#include "contest_run/world/station_speech.h"
#include "training/contest_answer.h"

namespace voxtrel::contest_run {

// Who calls from now on: the caller and the rest of his pile-up, or nobody once the answers ran out.
struct CallersNow {
  std::optional<training::ContestAnswer> callers;
  // Why nobody is left, when nobody is.
  std::string exhaustedReason;
  // After a QSO, the next caller may start this long before the operator's TU ends, over its last words.
  std::optional<std::chrono::milliseconds> overTheTu;
};

// What the callers of a run decide while the world plays the QSO: who calls first and next, who takes the
// operator's report, and what the band does around each state. Plain callers come one (with his pile-up)
// at a time as the answer source gives them; lifelike callers are a band of stations who come, give up,
// double and tail-end. A run chooses one of the two when it is built.
class CallerDecisions {
 public:
  // Another station of a pile-up took the operator's report as his: the call of the station now worked.
  using CompanionCallback = std::function<void(const std::string& call)>;
  // The run the callers belong to.
  struct Run {
    // Named in the log beside each companion worked.
    std::string id;
    training::AnswerSource& answers;
    CompanionCallback onCompanionWorked;
  };

  virtual ~CallerDecisions() = default;

  // The run's first caller; raises AnswerSourceExhausted when nobody calls at all.
  [[nodiscard]] virtual training::ContestAnswer first() = 0;
  // The operator gave a command while the QSO stood at `current`: who calls now, when that changed.
  [[nodiscard]] virtual std::optional<CallersNow> operatorCommand(OperationEvent event,
                                                                  const SingleCallRunState& current) = 0;
  // Whether a state's retry timer starts once what the state says has been heard, rather than as it is
  // entered.
  [[nodiscard]] virtual bool retriesOnceHeard() const = 0;
  // What the callers do on `state` before it is heard, filling in how they speak in `context`; who calls
  // now when the state gives way to other callers instead.
  [[nodiscard]] virtual std::optional<CallersNow> beforeHeard(const SingleCallRunState& state,
                                                              const SingleCallRunEvent* event,
                                                              SpeechContext& context) = 0;
  // Puts a caller's transmission on the air; `calling` when it calls the operator's CQ.
  virtual void air(Transmission& transmission, bool calling) = 0;
  // A station who calls on over the first words of the operator's report; empty for none.
  [[nodiscard]] virtual std::string doubler(const ReportMyExchange& report) = 0;
  // Who takes the operator's report, as the event the QSO machine is given: the caller, another station of
  // the pile-up (the QSO becomes his), or nobody.
  [[nodiscard]] virtual SingleCallRunEventPtr answerReport(const ReportMyExchange& report) = 0;
  // Who calls after the QSO with `worked` was logged.
  [[nodiscard]] virtual CallersNow next(const std::string& worked) = 0;
};

// The source's next answer; none once it has run out, with why in `exhaustedReason`.
[[nodiscard]] std::optional<training::ContestAnswer> answerFrom(training::AnswerSource& answers,
                                                                std::string& exhaustedReason);

}  // namespace voxtrel::contest_run
