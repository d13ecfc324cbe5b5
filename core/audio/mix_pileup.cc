// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mix_pileup.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::audio {

namespace {

// The sum in 16-bit units, bent by tanh so that it never wraps around.
PcmBuffer softLimited(const std::vector<double>& sum) {
  PcmBuffer mixed(sum.size() * 2);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const double c = sum[i] / 32768.0;
    // Quiet sums pass nearly unchanged and loud ones flatten: a sum of 32768 gives tanh(1), about
    // 0.76, so 24955. Past 20, tanh is 1 to double precision.
    const double limited = c > 20.0 ? 1.0 : c < -20.0 ? -1.0 : std::tanh(c);
    setSample(mixed, i, clampToSample(limited * 32767.0));
  }
  return mixed;
}

}  // namespace

PcmBuffer mixPileup(const PcmBuffer& first, const std::vector<PcmBuffer>& others, std::size_t stagger) {
  // A lone caller skips the limiter and keeps his exact samples.
  if (others.empty()) return first;
  std::size_t length = sampleCount(first);
  // The latest end sets the length: with a stagger of 100, a first of 1000 samples and two others
  // of 900 end at 1000, 1000 and 1100, so 1100.
  for (std::size_t k = 1; k <= others.size(); ++k) length = std::max(length, sampleCount(others[k - 1]) + stagger * k);
  std::vector<double> sum(length, 0.0);
  for (std::size_t i = 0; i < sampleCount(first); ++i) sum[i] += sampleAt(first, i);
  for (std::size_t k = 1; k <= others.size(); ++k) {
    const PcmBuffer& other = others[k - 1];
    for (std::size_t i = 0; i < sampleCount(other); ++i) sum[stagger * k + i] += 0.5 * sampleAt(other, i);
  }
  return softLimited(sum);
}

PcmBuffer mixVoicesAt(const std::vector<PileupVoice>& voices) {
  std::size_t length = 0;
  // Covers each voice's end, so the sums below stay in range; no voices give an empty buffer.
  for (const auto& voice : voices) length = std::max(length, voice.start + sampleCount(voice.pcm));
  std::vector<double> sum(length, 0.0);
  for (const auto& voice : voices) {
    for (std::size_t i = 0; i < sampleCount(voice.pcm); ++i)
      sum[voice.start + i] += voice.gain * sampleAt(voice.pcm, i);
  }
  return softLimited(sum);
}

}  // namespace voxtrel::audio
