// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "callsign/contest_call_files.h"
#include "contest_run/world/caller_decisions.h"
#include "contest_type/contest_type.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {

// Plain callers: one caller and his pile-up at a time, as the answer source gives them. A report sent to
// another station of the pile-up works him, with an exchange of his own, and the rest call again after.
class PlainCallerDecisions final : public CallerDecisions {
 public:
  // `companionSeed` is where a pile-up's other stations take their exchanges from: a source of its own, so
  // that working one of them never changes the callers and exchanges the run would have had.
  PlainCallerDecisions(Run run, std::shared_ptr<const contest_type::ContestType> contestType,
                       const callsign::ContestCallFiles& callFiles, std::int64_t companionSeed);

  [[nodiscard]] training::ContestAnswer first() override { return _run.answers.generateAnswer(); }
  // They come and go only between QSOs, whatever the operator sends.
  [[nodiscard]] std::optional<CallersNow> operatorCommand(OperationEvent, const SingleCallRunState&) override {
    return std::nullopt;
  }
  [[nodiscard]] bool retriesOnceHeard() const override { return false; }
  // Each says what the state has him say, heard as it is rendered with nothing of a band around him.
  [[nodiscard]] std::optional<CallersNow> beforeHeard(const SingleCallRunState&, const SingleCallRunEvent*,
                                                      SpeechContext&) override {
    return std::nullopt;
  }
  void air(Transmission&, bool) override {}
  [[nodiscard]] std::string doubler(const ReportMyExchange&) override { return {}; }
  [[nodiscard]] SingleCallRunEventPtr answerReport(const ReportMyExchange& report) override;
  [[nodiscard]] CallersNow next(const std::string& worked) override;

 private:
  Run _run;
  const std::shared_ptr<const contest_type::ContestType> _contestType;
  const callsign::ContestCallFiles& _callFiles;
  SessionRandom _companionRandom;
  // The caller and the rest of his pile-up, waiting while a companion is worked: they call again next.
  std::optional<training::ContestAnswer> _callingAgain;
};

}  // namespace voxtrel::contest_run
