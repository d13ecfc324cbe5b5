// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "audio/pcm.h"
#include "audio/playback_effects.h"
#include "audio/ssb_passband.h"
#include "common/session_random.h"

namespace voxtrel::audio {

// What is done to the callers' audio, as plain numbers; which numbers a difficulty gives is not this
// layer's business.
struct CallerEffectsParameters {
  // Resampling ratio of caller speech (faster and higher).
  double speechSpeedFactor = 1.0;
  double noiseBedVolume = 0.0;
  // Static crashes per second in the noise bed.
  double noiseBedCrashRate = 0.0;
  // Receiver noise in the voice band, against full scale.
  double voiceNoiseAmount = 0.0;
  // The one slow fade every caller shares; none where each station fades on his own path.
  double fadingDepth = 0.0;
  double fadingRateHz = 0.0;
  double volume = 1.0;
  std::int64_t audioSeed = 0;
  // The air through an SSB receiver.
  bool receiverOn = false;
};

// Makes callers harder to copy: faster speech, a slow fade carried from clip to clip, receiver noise in
// the voice band, and the master volume. The same clips in the same order give the same output.
class CallerEffects : public PlaybackEffects {
 public:
  explicit CallerEffects(CallerEffectsParameters parameters);
  // With its noise bed made already (it takes a few milliseconds, better spent off the loop).
  CallerEffects(CallerEffectsParameters parameters, PcmBuffer noiseBed);
  // Standing where the effects stood at `position`: the next segment comes out as it did then.
  CallerEffects(CallerEffectsParameters parameters, EffectsPosition position);

  [[nodiscard]] PcmBuffer apply(const PcmBuffer& pcm) override;
  [[nodiscard]] double noiseBedVolume() const override { return _parameters.noiseBedVolume; }
  // The bed of the audio seed, with the crash rate.
  [[nodiscard]] PcmBuffer noiseBedPcm() const override;
  [[nodiscard]] bool receiverOn() const override { return _parameters.receiverOn; }
  [[nodiscard]] EffectsPosition position() const override { return {_noiseSamples, _fadingPhase}; }

 private:
  CallerEffectsParameters _parameters;
  SessionRandom _random;
  std::optional<SsbNoiseShaper> _shaper;
  double _fadingPhase = 0.0;
  std::uint64_t _noiseSamples = 0;
  std::optional<PcmBuffer> _noiseBed;
};

namespace detail {
// Faster by `factor` (pitch rising with it) by linear interpolation; a factor of 1.001 or less leaves the
// buffer as it is.
[[nodiscard]] PcmBuffer _resampleLinear(const PcmBuffer& pcm, double factor);
}  // namespace detail

}  // namespace voxtrel::audio
