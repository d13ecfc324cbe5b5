// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "training/training_mode.h"

namespace voxtrel::training {

// One simulated caller: his true callsign, the exchange he sends (unpadded), the callsigns heard at once
// (the caller first; only he outside pile-up mode) and the mode the answer was made for.
struct ContestAnswer {
  std::string call;
  std::string exchange;
  std::vector<std::string> pileupCallsigns;
  TrainingMode mode = TrainingMode::run;

  bool operator==(const ContestAnswer&) const = default;
};

// No caller is left: "callsign_pool_exhausted" or "replay_completed".
class AnswerSourceExhausted : public std::runtime_error {
 public:
  static constexpr const char* kPoolExhausted = "callsign_pool_exhausted";
  static constexpr const char* kReplayCompleted = "replay_completed";

  explicit AnswerSourceExhausted(std::string reason)
      : std::runtime_error("AnswerSourceExhausted: " + reason), _reason(std::move(reason)) {}
  [[nodiscard]] const std::string& reason() const { return _reason; }

 private:
  std::string _reason;
};

// Where a run's callers come from. Answers are plain synchronous work: no I/O happens here.
class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  // The next caller; raises AnswerSourceExhausted when there is none.
  [[nodiscard]] virtual ContestAnswer generateAnswer() = 0;
};

}  // namespace voxtrel::training
