// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/replay_scheduling.h"

#include "settings/next_run.h"

namespace voxtrel::settings {

// Builds the request from the review's metadata alone and hands it to scheduleNextRun; the notice
// names the question seed, not the audio seed.
std::string scheduleReplay(AppSettings& settings, const training::TrainingRunReview& review) {
  scheduleNextRun(settings, training::replayRequest(review.metadata));
  return "Next session will replay practice seed " + std::to_string(review.metadata.questionSeed) + ".";
}

}  // namespace voxtrel::settings
