// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "async/task.h"
#include "audio/caller_effects.h"
#include "audio/pcm.h"
#include "training/training_difficulty.h"

namespace voxtrel::training {

// What a run's difficulty does to the callers' audio, fixed when the run starts.
struct AudioTrainingProfile {
  TrainingDifficulty difficulty = TrainingDifficulty::standard;
  double volume = 1.0;
  std::int64_t audioSeed = 0;
  // On-air sound: the air through a receiver (the callers' own voices, pile-ups and QRM are the session's).
  bool onAir = false;
  // Lifelike callers: each station fades on his own path, in place of the difficulty's one common fade.
  bool ownSignals = false;

  [[nodiscard]] static AudioTrainingProfile fromDifficulty(std::int64_t audioSeed, TrainingDifficulty difficulty,
                                                           double volume, bool onAir = false, bool ownSignals = false) {
    return AudioTrainingProfile{difficulty, volume, audioSeed, onAir, ownSignals};
  }
};

// What the difficulty's table sets for the callers' audio of a run.
[[nodiscard]] audio::CallerEffectsParameters callerEffectsOf(const AudioTrainingProfile& profile);

// The callers' effects of a run's difficulty.
class AudioTrainingEffects final : public audio::CallerEffects {
 public:
  explicit AudioTrainingEffects(AudioTrainingProfile profile) : CallerEffects(callerEffectsOf(profile)) {}
  AudioTrainingEffects(AudioTrainingProfile profile, audio::PcmBuffer noiseBed)
      : CallerEffects(callerEffectsOf(profile), std::move(noiseBed)) {}
  AudioTrainingEffects(AudioTrainingProfile profile, audio::EffectsPosition position)
      : CallerEffects(callerEffectsOf(profile), position) {}

  // The effects of `profile` with their bed made on a worker.
  [[nodiscard]] static async::Task<std::unique_ptr<AudioTrainingEffects>> prepared(AudioTrainingProfile profile);
};

}  // namespace voxtrel::training
