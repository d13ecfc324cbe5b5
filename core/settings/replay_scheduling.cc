// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/replay_scheduling.h"

namespace voxtrel::settings {

std::string scheduleReplay(AppSettings& settings, const training::TrainingRunReview& review) {
  const auto& run = review.metadata;
  settings.setPendingQuestionSeed(run.questionSeed);
  settings.setPendingAudioSeed(run.audioSeed);
  settings.setPendingReplayRunId(run.runId);
  settings.setPendingChallenge(std::nullopt);
  settings.setRunChoices(run.choices);
  settings.setPendingDrill(run.drill);
  return "Next session will replay practice seed " + std::to_string(run.questionSeed) + ".";
}

}  // namespace voxtrel::settings
