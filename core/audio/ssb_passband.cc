// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ssb_passband.h"

#include <cmath>
#include <numbers>

#include "audio/pcm.h"
#include "common/session_random.h"

namespace voxtrel::audio {
namespace {

// Works out the coefficients of second-order filter sections and the gain that sets shaped noise
// to a fixed level. The low-pass, high-pass and peaking formulas share one pattern: frequency and
// Q become an angle and a bandwidth term, and everything is divided by a0 so that processing needs
// no division. The noise shaper measures its own sections with seeded noise on construction.
constexpr double kLowPassHz = 2700.0;
constexpr double kHighPassHz = 300.0;
constexpr double kHighPassQ = 0.70710678;
// 1/√15: the RMS of uniform noise in [−1, 1) kept to one fifth of the band.
constexpr double kTargetRms = 0.25819888974716115;
constexpr std::uint64_t kCalibrationSeed = 23899;

// In radians per sample: 300 Hz at 24,000 Hz gives about 0.0785.
double angularFrequency(double hz) { return 2.0 * std::numbers::pi * hz / kSampleRate; }

}  // namespace

Biquad Biquad::lowPass(double q) { return lowPassAt(kLowPassHz, q); }

Biquad Biquad::highPass() { return highPassAt(kHighPassHz, kHighPassQ); }

Biquad Biquad::lowPassAt(double hz, double q) {
  const double w0 = angularFrequency(hz);
  const double alpha = std::sin(w0) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  const double c = std::cos(w0);
  return Biquad((1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0);
}

Biquad Biquad::highPassAt(double hz, double q) {
  const double w0 = angularFrequency(hz);
  const double alpha = std::sin(w0) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  const double c = std::cos(w0);
  return Biquad((1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0);
}

Biquad Biquad::peakingAt(double hz, double db, double q) {
  // The square root of the linear gain, as it multiplies above and divides below: 6 dB gives about
  // 1.41, and its square, about 2, is the gain at the centre.
  const double a = std::pow(10.0, db / 40.0);
  const double w0 = angularFrequency(hz);
  const double alpha = std::sin(w0) / (2.0 * q);
  const double a0 = 1.0 + alpha / a;
  const double b1 = -2.0 * std::cos(w0) / a0;
  return Biquad((1.0 + alpha * a) / a0, b1, (1.0 - alpha * a) / a0, b1, (1.0 - alpha / a) / a0);
}

SsbNoiseShaper::SsbNoiseShaper() { _calibrate(); }

void SsbNoiseShaper::_calibrate() {
  Pcg32 random(kCalibrationSeed);
  // The first samples are thrown away so that the filters' start from zero does not count in the
  // measurement.
  for (int i = 0; i < 2048; ++i) (void)_filter(random.nextDouble() * 2.0 - 1.0);
  double sum = 0.0;
  for (int i = 0; i < kSampleRate; ++i) {
    const double y = _filter(random.nextDouble() * 2.0 - 1.0);
    sum += y * y;
  }
  const double rms = std::sqrt(sum / kSampleRate);
  _gain = rms == 0.0 ? 1.0 : kTargetRms / rms;
}

}  // namespace voxtrel::audio
