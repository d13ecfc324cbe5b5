// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/frequency_shift.h"

#include "audio/hilbert_taps.h"

#include <array>
#include <complex>
#include <vector>
#include <cmath>
#include <numbers>

namespace voxtrel::audio {
namespace {

constexpr int kHalf = kHilbertHalf;

}  // namespace

PcmBuffer shiftFrequency(const PcmBuffer& pcm, double hz) {
  const auto& taps = hilbertTaps();
  const std::size_t count = sampleCount(pcm);
  // The input with the filter's half-length of silence on both sides, so no tap needs a bounds check.
  std::vector<double> padded(count + 2 * kHalf, 0.0);
  for (std::size_t i = 0; i < count; ++i) padded[i + kHalf] = sampleAt(pcm, i);
  // The oscillator turns by a fixed step each sample; renormalised now and then against rounding drift.
  const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
  const std::complex<double> step(std::cos(w), std::sin(w));
  std::complex<double> oscillator(1.0, 0.0);
  PcmBuffer out(pcm.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Only the odd taps are not zero.
    double quadrature = 0.0;
    const double* centre = padded.data() + i + kHalf;
    for (int n = 1; n <= kHalf; n += 2) {
      quadrature += taps[static_cast<std::size_t>(n + kHalf)] * (centre[-n] - centre[n]);
    }
    setSample(out, i, clampToSample(centre[0] * oscillator.real() - quadrature * oscillator.imag()));
    oscillator *= step;
    if (i % 1024 == 1023) oscillator /= std::abs(oscillator);
  }
  return out;
}

}  // namespace voxtrel::audio
