// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/receiver.h"

#include <algorithm>
#include <cmath>

#include "audio/pcm.h"

namespace voxtrel::audio {
namespace {

// The Q of each second-order section of an eighth-order Butterworth filter.
constexpr std::array<double, 4> kButterworthQ{0.50979558, 0.60134489, 0.89997622, 2.56291545};
constexpr double kLowEdgeHz = 300.0;
constexpr double kHighEdgeHz = 2700.0;

// The level the AGC brings the strongest signal's peaks to, and how far it may lift a weak one: a
// receiver turned up all the way still leaves silence quiet.
constexpr double kTargetPeak = 12000.0;
constexpr double kMaxGain = 3.0;
constexpr double kMinGain = 0.05;
// Per-sample smoothing of the peak envelope: about 3 ms to attack, 400 ms to release.
const double kAttack = 1.0 - std::exp(-1.0 / (0.003 * kSampleRate));
const double kRelease = 1.0 - std::exp(-1.0 / (0.4 * kSampleRate));
// Where the soft limit starts bending the few peaks that outrun the attack.
constexpr double kKnee = 20000.0;
constexpr double kCeiling = 30000.0;

}  // namespace

SsbChannel::Section SsbChannel::_section(const Biquad& biquad) {
  const auto c = biquad.coefficients();
  return {.b0 = c.b0, .b1 = c.b1, .b2 = c.b2, .a1 = c.a1, .a2 = c.a2};
}

SsbChannel::SsbChannel()
    : _sections{_section(Biquad::highPassAt(kLowEdgeHz, kButterworthQ[0])),
                _section(Biquad::highPassAt(kLowEdgeHz, kButterworthQ[1])),
                _section(Biquad::highPassAt(kLowEdgeHz, kButterworthQ[2])),
                _section(Biquad::highPassAt(kLowEdgeHz, kButterworthQ[3])),
                _section(Biquad::lowPassAt(kHighEdgeHz, kButterworthQ[0])),
                _section(Biquad::lowPassAt(kHighEdgeHz, kButterworthQ[1])),
                _section(Biquad::lowPassAt(kHighEdgeHz, kButterworthQ[2])),
                _section(Biquad::lowPassAt(kHighEdgeHz, kButterworthQ[3]))} {}

float Receiver::process(float sample) noexcept {
  const double x = _channel.process(sample);
  const double level = std::abs(x);
  _envelope += (level > _envelope ? kAttack : kRelease) * (level - _envelope);
  _gain = std::clamp(kTargetPeak / std::max(_envelope, 1.0), kMinGain, kMaxGain);
  return static_cast<float>(softLimit(x * _gain));
}

double softLimit(double sample) noexcept {
  const double magnitude = std::abs(sample);
  if (magnitude <= kKnee) return sample;
  // Above the knee the excess is squeezed into what is left below the ceiling.
  const double room = kCeiling - kKnee;
  return std::copysign(kKnee + room * std::tanh((magnitude - kKnee) / room), sample);
}

}  // namespace voxtrel::audio
