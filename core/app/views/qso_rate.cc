// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/views/qso_rate.h"

#include "training/review_texts.h"
#include "training/training_run_review.h"

namespace voxtrel::app {

// Turns a count and a time into a rate text; zero or negative input returns dashes before it can
// reach the rate calculation.
std::string qsoRateText(std::int64_t elapsedSeconds, std::int64_t uniqueQsos) {
  if (elapsedSeconds <= 0 || uniqueQsos <= 0) return "--- QSOs/h";
  return training::oneDecimal(training::qsosPerHour(uniqueQsos, elapsedSeconds)) + " QSOs/h";
}

}  // namespace voxtrel::app
