// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/noise_bed.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/ssb_passband.h"
#include "common/session_random.h"

namespace voxtrel::audio {
namespace {

// Builds the noise loop in three passes: shaped noise with random crashes, a cross-fade of the
// surplus tail into the head, and scaling to the target level. The first pass makes kCrossFade
// samples more than the loop holds, and that surplus is what gets blended. The result depends on
// the order and number of random draws, so adding or moving one changes the bed of every seed.
constexpr std::size_t kCrossFade = 4800;  // 0.2 s
constexpr double kTargetRms = 0.12;

struct Crash {
  int remaining = 0;
  double amplitude = 0.0;
  double decay = 1.0;
};

}  // namespace

PcmBuffer generateNoiseBedPcm(std::int64_t seed, double crashRate) {
  constexpr std::size_t total = kNoiseBedSamples + kCrossFade;
  Pcg32 random(static_cast<std::uint64_t>(seed));
  SsbNoiseShaper shaper;
  const double crashChance = crashRate / kSampleRate;
  std::vector<double> shaped(total);
  Crash crash;
  for (std::size_t j = 0; j < total; ++j) {
    const double u = random.nextDouble();
    // Tested only while no crash runs, so crashes never overlap.
    if (crash.remaining == 0 && random.nextDouble() < crashChance) {
      // 4 to 20 ms, which is 96 to 480 samples; the decay below brings the amplitude to exp(-3),
      // about 5%, by the end.
      const double length = std::round((random.nextDouble() * 16.0 + 4.0) * kSampleRate / 1000.0);
      crash.remaining = static_cast<int>(length);
      crash.decay = std::exp(-3.0 / length);
      crash.amplitude = random.nextDouble() * 5.0 + 3.0;
    }
    double sample = 2.0 * u - 1.0;
    if (crash.remaining > 0) {
      sample += (2.0 * random.nextDouble() - 1.0) * crash.amplitude;
      crash.amplitude *= crash.decay;
      --crash.remaining;
    }
    // Shaped by the receiver passband, then given the slow swell.
    const double theta = static_cast<double>(j) / kSampleRate * 2.0 * std::numbers::pi / 8.0;
    // The swell makes 3 and 7 whole cycles in the 8 s loop, so it meets itself at the seam.
    shaped[j] = shaper._filter(sample) * shaper.gain() *
                (1.0 + 0.12 * std::sin(3.0 * theta + 0.6) + 0.06 * std::sin(7.0 * theta + 2.4));
  }
  std::vector<double> loop(kNoiseBedSamples);
  for (std::size_t j = 0; j < kNoiseBedSamples; ++j) {
    if (j < kCrossFade) {
      // At j = 0 only the tail sample 192000 sounds, which directly follows the loop's last
      // sample, 191999. Squared sine and cosine sum to 1, which keeps the noise power even.
      const double phi = static_cast<double>(j) * (std::numbers::pi / 2.0) / kCrossFade;
      loop[j] = shaped[j] * std::sin(phi) + shaped[j + kNoiseBedSamples] * std::cos(phi);
    } else {
      loop[j] = shaped[j];
    }
  }
  double sum = 0.0;
  for (double sample : loop) sum += sample * sample;
  const double rms = std::sqrt(sum / kNoiseBedSamples);
  // Silence would otherwise divide by zero.
  const double scale = rms == 0.0 ? 0.0 : kTargetRms / rms;
  PcmBuffer pcm(kNoiseBedSamples * 2);
  for (std::size_t j = 0; j < kNoiseBedSamples; ++j) {
    setSample(pcm, j, static_cast<std::int16_t>(std::round(std::clamp(loop[j] * scale, -1.0, 1.0) * 32767.0)));
  }
  return pcm;
}

}  // namespace voxtrel::audio
