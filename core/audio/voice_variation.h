// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/pcm.h"

namespace voxtrel::audio {

// How one caller's voice differs from the clips of his voice set: his pitch, his pace and the colour of
// his voice (brighter or darker, and a resonance of his own).
struct VoiceVariation {
  double pitchSemitones = 0.0;
  // 1 speaks at the clips' pace; 1.1 is a tenth faster, at the same pitch.
  double tempo = 1.0;
  // How much of the signal's first difference is added (brighter) or taken away (darker, down to −0.5,
  // a two-sample average); 1 kHz keeps its level either way.
  double brightness = 0.0;
  double resonanceHz = 1200.0;
  double resonanceDb = 0.0;

  bool operator==(const VoiceVariation&) const = default;
};

// The buffer spoken with `variation`: pitch and pace by SoundTouch's time-stretch and resampling, then the
// colour by two filters. The same input and variation give the same output.
[[nodiscard]] PcmBuffer applyVoiceVariation(const PcmBuffer& pcm, const VoiceVariation& variation);

}  // namespace voxtrel::audio
