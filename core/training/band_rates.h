// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "training/training_difficulty.h"

namespace voxtrel::training {

// How busy the whole band is at a difficulty, and how its runners work: beginner a quiet Sunday
// afternoon, advanced the first hours of a big contest.
struct BandRates {
  // Runners on a 200 kHz phone segment on average over the run (the activity curve moves it up and down).
  double runnersPer200Khz;
  // The activity curve's busiest to its quietest.
  double peakToLull;
  // A runner's own rate, drawn evenly between the two, in QSOs an hour.
  double leastQsosPerHour;
  double mostQsosPerHour;
  // How many QSOs he makes before he moves or stops, drawn evenly between the two.
  int leastQsosStaying;
  int mostQsosStaying;
  // He moves to another frequency (rather than stopping) when his stay is over.
  double moves;
  // Most runners keep 2.5 to 5 kHz from the nearest; this share squeezes in at 1 to 2.5 kHz.
  double closer;
  // The share of runners whose own callers are not heard at all here (skip); the others' callers are heard
  // weaker than he is by 6 to 20 dB.
  double callersInSkip;
  // How many stations call a runner at each of his CQs, besides the operator, at least one and at most
  // this.
  int mostCallersEach;
  // In an assisted run: how long a cluster takes to spot a runner who started or moved, drawn evenly
  // between the two, and the share of spots with the call busted.
  double earliestSpotSeconds;
  double latestSpotSeconds;
  double bustedSpots;
};

inline constexpr std::array<BandRates, 3> kBandRates{{
    // beginner
    {12.0, 2.0, 60.0, 120.0, 8, 30, 0.3, 0.1, 0.4, 2, 30.0, 120.0, 0.05},
    // standard
    {24.0, 3.0, 80.0, 160.0, 6, 25, 0.35, 0.2, 0.3, 3, 45.0, 180.0, 0.1},
    // advanced
    {40.0, 4.0, 100.0, 200.0, 5, 20, 0.4, 0.3, 0.2, 5, 60.0, 240.0, 0.15},
}};

constexpr const BandRates& bandRates(TrainingDifficulty difficulty) { return kBandRates[static_cast<int>(difficulty)]; }

}  // namespace voxtrel::training
