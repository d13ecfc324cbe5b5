// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "contest_run/band/lifelike_callers.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/world/caller_decisions.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {

// Lifelike callers: the band decides. Everyone calling hears the operator's report and commands; callers
// give up, join, correct, ask, slow down after failed tries, double over the report and tail-end the TU.
class LifelikeCallerDecisions final : public CallerDecisions {
 public:
  // `band` outlives the decisions; the run's `mode` is the first caller's.
  LifelikeCallerDecisions(Run run, LifelikeCallers& band, const ContestTimer& timer, training::TrainingMode mode);

  [[nodiscard]] training::ContestAnswer first() override;
  // They hear whether he sent his own call, and leave when he sends B4 to a station worked before.
  [[nodiscard]] std::optional<CallersNow> operatorCommand(OperationEvent event,
                                                          const SingleCallRunState& current) override;
  // They say more (a correction, a question, slower after failed tries): each waits his time once he has
  // been heard, so a long answer is not cut short by the next retry.
  [[nodiscard]] bool retriesOnceHeard() const override { return true; }
  [[nodiscard]] std::optional<CallersNow> beforeHeard(const SingleCallRunState& state, const SingleCallRunEvent* event,
                                                      SpeechContext& context) override;
  void air(Transmission& transmission, bool calling) override;
  [[nodiscard]] std::string doubler(const ReportMyExchange& report) override;
  [[nodiscard]] SingleCallRunEventPtr answerReport(const ReportMyExchange& report) override;
  [[nodiscard]] CallersNow next(const std::string& worked) override;

 private:
  [[nodiscard]] std::int64_t _runMs() const;
  [[nodiscard]] Band::Draw _draw(std::string& exhaustedReason);
  [[nodiscard]] static CallersNow _now(const std::optional<LifelikeCallers::Callers>& callers,
                                       std::string exhaustedReason);

  Run _run;
  LifelikeCallers& _band;
  const ContestTimer& _timer;
  const training::TrainingMode _mode;
};

}  // namespace voxtrel::contest_run
