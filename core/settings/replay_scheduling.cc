// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/replay_scheduling.h"

namespace voxtrel::settings {

std::string scheduleReplay(AppSettings& settings, const training::TrainingRunReview& review) {
  const auto& run = review.metadata;
  settings.setPendingQuestionSeed(run.questionSeed);
  settings.setPendingAudioSeed(run.audioSeed);
  settings.setPendingReplayRunId(run.runId);
  settings.setPendingChallenge(std::nullopt);
  settings.setContestId(run.contestId);
  settings.setContestModeId(run.modeId);
  settings.setDifficulty(training::trainingDifficultyFromId(run.difficultyId));
  settings.setOnAirSound(run.onAirSound);
  settings.setWorldVoices(run.worldVoices);
  settings.setLifelikeCallers(run.lifelikeCallers);
  settings.setAssisted(run.assisted);
  settings.setPendingDrill(run.drill);
  return "Next session will replay practice seed " + std::to_string(run.questionSeed) + ".";
}

}  // namespace voxtrel::settings
