// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/pcm.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::audio {

// Converts between byte buffers, computed values and 16-bit samples; an odd last byte is dropped
// by sampleCount.
std::vector<std::int16_t> toSamples(const PcmBuffer& pcm) {
  std::vector<std::int16_t> samples(sampleCount(pcm));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = sampleAt(pcm, i);
  return samples;
}

// Limited before the cast, which would be undefined out of range: 40000.2 gives 32767.
std::int16_t clampToSample(double value) {
  return static_cast<std::int16_t>(std::clamp(std::round(value), -32768.0, 32767.0));
}

}  // namespace voxtrel::audio
