// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/caller_decisions.h"

namespace voxtrel::contest_run {

// Asks the source for one answer and turns its exhaustion exception into an empty result with the
// reason; other exceptions pass through.
std::optional<training::ContestAnswer> answerFrom(training::AnswerSource& answers, std::string& exhaustedReason) {
  try {
    return answers.generateAnswer();
  } catch (const training::AnswerSourceExhausted& exhausted) {
    exhaustedReason = exhausted.reason();
    return std::nullopt;
  }
}

}  // namespace voxtrel::contest_run
