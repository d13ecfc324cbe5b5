// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/next_run.h"

namespace voxtrel::settings {

// Passes one run request through the settings: scheduleNextRun writes it, and takeNextRun reads it
// back and clears the pending part. An empty challenge text is stored as absent and comes back as
// empty text.
void scheduleNextRun(AppSettings& settings, const training::StartRequest& request) {
  if (request.questionSeed) settings.setPendingQuestionSeed(request.questionSeed);
  if (request.audioSeed) settings.setPendingAudioSeed(request.audioSeed);
  settings.setPendingReplayRunId(request.replayOf);
  settings.setPendingChallenge(request.challenge.empty() ? std::nullopt : std::optional(request.challenge));
  settings.setPendingDrill(request.drill);
  settings.setRunChoices(request.choices);
}

training::StartRequest takeNextRun(AppSettings& settings) {
  training::StartRequest request{.choices = settings.runChoices(),
                                 .questionSeed = settings.pendingQuestionSeed(),
                                 .audioSeed = settings.pendingAudioSeed(),
                                 .replayOf = settings.pendingReplayRunId(),
                                 .drill = settings.pendingDrill(),
                                 .challenge = settings.pendingChallenge().value_or(std::string())};
  // The request was filled above, before anything is cleared; the other order would lose it.
  // Without the clearing, the run after this one would get the same replay, drill, challenge and
  // seeds again. The choices stay stored.
  settings.setPendingReplayRunId(std::nullopt);
  settings.setPendingDrill(std::nullopt);
  settings.setPendingChallenge(std::nullopt);
  settings.setPendingQuestionSeed(std::nullopt);
  settings.setPendingAudioSeed(std::nullopt);
  return request;
}

}  // namespace voxtrel::settings
