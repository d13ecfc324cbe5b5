// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "training/training_difficulty.h"

namespace voxtrel::training {

// How lifelike callers behave at a difficulty: beginner gentle, advanced a big contest's Saturday morning.
// Every rate is a chance per occasion (per QSO, per report, per join) unless it says otherwise.
struct LifelikeRates {
  // How many CQs, retries or QSOs of others a station calls through without being answered before he
  // leaves, drawn evenly between the two.
  int patienceLeast;
  int patienceMost;
  // Stations joining the frequency after each QSO, on average over the run, in run and in pile-up mode.
  double runJoiners;
  double pileupJoiners;
  // The activity curve's busiest rate of joining to its quietest.
  double peakToLull;
  // The most stations calling at once.
  int runMostCalling;
  int pileupMostCalling;
  // A new caller starting over the last words of the operator's TU.
  double tailEnd;
  // A station of the pile-up calling on over the first words of the operator's report.
  double doubler;
  // The caller asking "AGAIN?", "NUMBER?" (contests with a serial) or "YOUR CALL?" (when the operator has
  // not sent his call for a while) instead of sending his exchange.
  double askAgain;
  double askNumber;
  double askYourCall;
  // The caller correcting a call sent with one or two characters wrong (else he accepts it).
  double correctsCall;
  // The caller sending a wrong serial and correcting himself.
  double wrongSerial;
  // Another station answering a partial call that is not his.
  double answersPartialNotHis;
  // A lone caller giving his exchange with his call, before he is asked.
  double exchangeUnasked;
  // A station already worked calling again, after a QSO.
  double workedCallsAgain;
  // The spread of the callers' strengths.
  double signalSpreadDb;
  // Callers on high-latitude paths flutter.
  bool polarFlutter;
};

inline constexpr std::array<LifelikeRates, 3> kLifelikeRates{{
    // beginner
    {4, 8, 1.0, 1.6, 2.0, 3, 6, 0.0, 0.0, 0.05, 0.05, 0.05, 0.8, 0.0, 0.0, 0.0, 0.02, 20.0, false},
    // standard
    {2, 6, 1.1, 2.0, 3.0, 4, 8, 0.2, 0.0, 0.05, 0.05, 0.08, 0.8, 0.0, 0.05, 0.04, 0.03, 20.0, false},
    // advanced
    {2, 5, 1.2, 2.5, 4.0, 5, 10, 0.4, 0.15, 0.08, 0.08, 0.1, 0.8, 0.05, 0.1, 0.08, 0.04, 20.0, true},
}};

constexpr const LifelikeRates& lifelikeRates(TrainingDifficulty difficulty) {
  return kLifelikeRates[static_cast<int>(difficulty)];
}

}  // namespace voxtrel::training
