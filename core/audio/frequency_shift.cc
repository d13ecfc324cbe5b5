#include "audio/frequency_shift.h"

#include <array>
#include <cmath>
#include <numbers>

namespace voxtrel::audio {
namespace {

constexpr int kHalf = 63;

// The taps of an ideal Hilbert transformer (2/πn at odd n) under a Blackman window.
std::array<double, 2 * kHalf + 1> hilbertTaps() {
  std::array<double, 2 * kHalf + 1> taps{};
  for (int n = -kHalf; n <= kHalf; ++n) {
    if (n % 2 == 0) continue;
    const double phase = 2.0 * std::numbers::pi * (n + kHalf) / (2 * kHalf);
    const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
    taps[static_cast<std::size_t>(n + kHalf)] = 2.0 / (std::numbers::pi * n) * window;
  }
  return taps;
}

}  // namespace

PcmBuffer shiftFrequency(const PcmBuffer& pcm, double hz) {
  static const auto taps = hilbertTaps();
  const auto count = static_cast<std::ptrdiff_t>(sampleCount(pcm));
  const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
  PcmBuffer out(pcm.size());
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    double quadrature = 0.0;
    for (int n = -kHalf; n <= kHalf; n += 1) {
      const double tap = taps[static_cast<std::size_t>(n + kHalf)];
      const std::ptrdiff_t j = i - n;
      if (tap == 0.0 || j < 0 || j >= count) continue;
      quadrature += tap * sampleAt(pcm, static_cast<std::size_t>(j));
    }
    const double inPhase = sampleAt(pcm, static_cast<std::size_t>(i));
    const double t = static_cast<double>(i) * w;
    setSample(out, static_cast<std::size_t>(i), clampToSample(inPhase * std::cos(t) - quadrature * std::sin(t)));
  }
  return out;
}

}  // namespace voxtrel::audio
