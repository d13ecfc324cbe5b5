// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>
#include <cstddef>

#include "audio/hilbert_taps.h"

namespace voxtrel::audio {

// A station heard `offset` hertz off the frequency the receiver is tuned to, sample by sample: every
// component of his voice moved by the offset (up when positive, the "Donald Duck" of a mistuned SSB
// voice), and whatever the offset moves below 0 Hz falls into the other sideband, which a single-sideband
// receiver does not hear, rather than folding back. The offset may change between any two samples; the
// voice moves at once, its phase unbroken.
//
// Runs on the audio thread: it neither allocates nor locks. The output lags the input by `kDelay` samples.
class SidebandShifter {
 public:
  static constexpr std::size_t kDelay = 2 * kHilbertHalf;

  void setOffsetHz(double hz) noexcept;
  [[nodiscard]] double offsetHz() const noexcept { return _offsetHz; }
  [[nodiscard]] double process(double sample) noexcept;

 private:
  // Each sample is written twice, `kRing` apart, so the last `kWindow` are always side by side.
  static constexpr std::size_t kRing = 128;
  struct History {
    std::array<double, 2 * kRing> samples{};
    std::size_t at = 0;
    // The newest sample at index 0 of the window, the oldest at `kWindow - 1` before it.
    void push(double sample) noexcept {
      at = (at + 1) % kRing;
      samples[at] = sample;
      samples[at + kRing] = sample;
    }
    // The quadrature of the sample `kHilbertHalf` before the newest, and that sample itself.
    [[nodiscard]] double quadrature() const noexcept;
    [[nodiscard]] double centre() const noexcept { return samples[at + kRing - kHilbertHalf]; }
  };

  double _offsetHz = 0.0;
  std::complex<double> _step{1.0, 0.0};
  std::complex<double> _oscillator{1.0, 0.0};
  std::size_t _turns = 0;
  History _input;
  History _inPhase;
  History _quadrature;
};

}  // namespace voxtrel::audio
