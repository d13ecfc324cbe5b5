// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "audio/pcm.h"

namespace voxtrel::audio {

// Where a run's effects stand between two segments: what a segment given to them there becomes depends on
// this alone, so a segment can be rendered again exactly as it was heard.
struct EffectsPosition {
  // Samples that have drawn the voice-band noise so far.
  std::uint64_t noiseSamples = 0;
  double fadingPhase = 0.0;

  bool operator==(const EffectsPosition&) const = default;
};

// What a run's difficulty does to what the player plays. The player owns it for the run; the layer that
// knows the difficulties makes it.
class PlaybackEffects {
 public:
  virtual ~PlaybackEffects() = default;

  // A caller's segment as the operator hears it. The same segments in the same order give the same output.
  [[nodiscard]] virtual PcmBuffer apply(const PcmBuffer& pcm) = 0;
  // The noise bed's full level, while nobody speaks.
  [[nodiscard]] virtual double noiseBedVolume() const = 0;
  // The looping noise bed; made once when the effects are handed to the player.
  [[nodiscard]] virtual PcmBuffer noiseBedPcm() const = 0;
  // Whether the air is heard through an SSB receiver.
  [[nodiscard]] virtual bool receiverOn() const = 0;
  [[nodiscard]] virtual EffectsPosition position() const = 0;
};

}  // namespace voxtrel::audio
