// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/start_request.h"

namespace voxtrel::training {

// Turns a stored run's record into a start request that names that run, itself perhaps a replay;
// `challenge` stays empty.
StartRequest replayRequest(const TrainingRunMetadata& run) {
  return {.choices = run.choices,
          .questionSeed = run.questionSeed,
          .audioSeed = run.audioSeed,
          .replayOf = run.runId,
          .drill = run.drill};
}

}  // namespace voxtrel::training
