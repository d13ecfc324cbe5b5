// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/activity_curve.h"

#include <cmath>
#include <numbers>

namespace voxtrel::contest_run {

// Lull and peak are set so that their midpoint is 1: a ratio of 3 gives 0.5 and 1.5. Each wave
// takes two draws, period before phase, from the caller's stream, so another wave would shift
// whatever is drawn from it afterwards.
ActivityCurve::ActivityCurve(Pcg32& random, double peakToLull)
    : _lull(2.0 / (1.0 + peakToLull)), _peak(2.0 * peakToLull / (1.0 + peakToLull)) {
  constexpr std::array<double, 3> kWeights{1.0, 0.6, 0.4};
  constexpr std::array<double, 3> kShortest{12.0, 6.0, 3.0};
  for (std::size_t k = 0; k < _waves.size(); ++k) {
    _waves[k] = {.periodMinutes = kShortest[k] * (1.0 + random.nextDouble()),
                 .phase = 2.0 * std::numbers::pi * random.nextDouble(),
                 .weight = kWeights[k]};
  }
}

// Dividing by the summed weights keeps the result between lull and peak whatever the weights are.
double ActivityCurve::at(double runMinutes) const {
  double sum = 0.0, weights = 0.0;
  for (const auto& wave : _waves) {
    sum += wave.weight * std::sin(2.0 * std::numbers::pi * runMinutes / wave.periodMinutes + wave.phase);
    weights += wave.weight;
  }
  // From -1 to 1, then onto the lull-to-peak range.
  return _lull + (_peak - _lull) * (sum / weights + 1.0) / 2.0;
}

}  // namespace voxtrel::contest_run
