// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sideband_shifter.h"

#include <cmath>
#include <numbers>

#include "audio/pcm.h"

namespace voxtrel::audio {

void SidebandShifter::setOffsetHz(double hz) noexcept {
  _offsetHz = hz;
  const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
  _step = {std::cos(w), std::sin(w)};
}

double SidebandShifter::History::quadrature() const noexcept {
  const auto& taps = hilbertTaps();
  const double* newest = samples.data() + at + kRing;
  const double* centre = newest - kHilbertHalf;
  double sum = 0.0;
  // Only the odd taps are not zero; centre[n] is n samples later than the centre.
  for (int n = 1; n <= kHilbertHalf; n += 2) {
    sum += taps[static_cast<std::size_t>(n + kHilbertHalf)] * (centre[-n] - centre[n]);
  }
  return sum;
}

double SidebandShifter::process(double sample) noexcept {
  // The analytic signal of the input (positive frequencies only), turned by the offset.
  _input.push(sample);
  const std::complex<double> analytic(_input.centre(), _input.quadrature());
  const std::complex<double> turned = analytic * _oscillator;
  _oscillator *= _step;
  if (++_turns % 1024 == 0) _oscillator /= std::abs(_oscillator);
  // Of the turned signal, only what still lies above 0 Hz: the real part of its analytic projection,
  // (re − H(im)) / 2, with both halves taken at the same moment.
  _inPhase.push(turned.real());
  _quadrature.push(turned.imag());
  return 0.5 * (_inPhase.centre() - _quadrature.quadrature());
}

}  // namespace voxtrel::audio
