// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/training_profile.h"

#include "async/worker_pool.h"
#include "audio/noise_bed.h"

namespace voxtrel::training {

// Maps a run's profile to the parameters its caller effects are built from: the strengths come
// from the difficulty's row, while volume, seed and receiver switch pass straight through.
// `prepared` builds those effects on a worker, together with their noise bed.
audio::CallerEffectsParameters callerEffectsOf(const AudioTrainingProfile& profile) {
  const TrainingDifficultyInfo& difficulty = parameters(profile.difficulty);
  return {.speechSpeedFactor = difficulty.speechSpeedFactor,
          .noiseBedVolume = difficulty.noiseBedVolume,
          .noiseBedCrashRate = difficulty.noiseBedCrashRate,
          .voiceNoiseAmount = difficulty.voiceNoiseAmount,
          .fadingDepth = profile.ownSignals ? 0.0 : difficulty.fadingDepth,
          .fadingRateHz = difficulty.fadingRateHz,
          .volume = profile.volume,
          .audioSeed = profile.audioSeed,
          .receiverOn = profile.onAir};
}

async::Task<std::unique_ptr<AudioTrainingEffects>> AudioTrainingEffects::prepared(AudioTrainingProfile profile) {
  // The profile is captured by value, so the job on the worker holds its own copy and does not
  // refer to this coroutine's frame.
  auto make = [profile] {
    return std::make_unique<AudioTrainingEffects>(
        profile, audio::generateNoiseBedPcm(profile.audioSeed, parameters(profile.difficulty).noiseBedCrashRate));
  };
  co_return co_await async::onWorker(std::move(make));
}

}  // namespace voxtrel::training
