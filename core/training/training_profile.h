#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "audio/pcm.h"
#include "audio/playback_effects.h"
#include "audio/ssb_passband.h"
#include "async/task.h"
#include "training/session_random.h"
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

// Makes callers harder to copy: faster speech, a slow fade carried from clip to clip, receiver noise in
// the voice band, and the master volume. The same clips in the same order give the same output.
class AudioTrainingEffects final : public audio::PlaybackEffects {
 public:
  explicit AudioTrainingEffects(AudioTrainingProfile profile);
  // With its noise bed made already (it takes a few milliseconds, better spent off the loop).
  AudioTrainingEffects(AudioTrainingProfile profile, audio::PcmBuffer noiseBed);
  // Standing where the run's effects stood at `position`: the next segment comes out as it did then.
  AudioTrainingEffects(AudioTrainingProfile profile, audio::EffectsPosition position);

  // The effects of `profile` with their bed made on a worker.
  [[nodiscard]] static async::Task<std::unique_ptr<AudioTrainingEffects>> prepared(AudioTrainingProfile profile);

  [[nodiscard]] audio::PcmBuffer apply(const audio::PcmBuffer& pcm) override;
  [[nodiscard]] double noiseBedVolume() const override;
  // The bed of the profile's audio seed, with the difficulty's crash rate.
  [[nodiscard]] audio::PcmBuffer noiseBedPcm() const override;
  [[nodiscard]] bool receiverOn() const override { return _profile.onAir; }
  [[nodiscard]] const AudioTrainingProfile& profile() const { return _profile; }
  [[nodiscard]] audio::EffectsPosition position() const override { return {_noiseSamples, _fadingPhase}; }

 private:
  AudioTrainingProfile _profile;
  SessionRandom _random;
  std::optional<audio::SsbNoiseShaper> _shaper;
  double _fadingPhase = 0.0;
  std::uint64_t _noiseSamples = 0;
  std::optional<audio::PcmBuffer> _noiseBed;
};

namespace detail {
// Faster by `factor` (pitch rising with it) by linear interpolation; a factor of 1.001 or less leaves the
// buffer as it is.
[[nodiscard]] audio::PcmBuffer _resampleLinear(const audio::PcmBuffer& pcm, double factor);
}  // namespace detail

}  // namespace voxtrel::training
