// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "common/session_random.h"

namespace voxtrel::contest_run {

// How busy the band is over a run: quiet spells and openings, slow waves of a few to some twenty minutes.
// `at` gives the rate of stations joining as a factor about 1 on average, its highest `peakToLull` times
// its lowest.
class ActivityCurve {
 public:
  ActivityCurve(Pcg32& random, double peakToLull);

  [[nodiscard]] double at(double runMinutes) const;

 private:
  struct Wave {
    double periodMinutes;
    double phase;
    double weight;
  };
  std::array<Wave, 3> _waves{};
  double _lull;
  double _peak;
};

}  // namespace voxtrel::contest_run
