// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/views/qso_rate.h"

#include <gtest/gtest.h>

#include "training/review_texts.h"
#include "training/training_run_review.h"

namespace voxtrel::app {
namespace {
using namespace std::chrono_literals;

// The box gives the run's rate so far, which at the end of the run is the review's.
TEST(QsoRateTest, TheRunsRateSoFarAsTheReviewGivesIt) {
  struct Case {
    std::int64_t elapsed;
    std::int64_t qsos;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "--- QSOs/h"},   {30, 0, "--- QSOs/h"},     {0, 3, "--- QSOs/h"},
      {60, 1, "60.0 QSOs/h"}, {600, 55, "330.0 QSOs/h"}, {7, 3, "1542.9 QSOs/h"},
  };
  for (const auto& c : cases) EXPECT_EQ(qsoRateText(c.elapsed, c.qsos), c.text) << c.elapsed;
  training::TrainingRunReview review{.qsoCount = 55};
  review.endedAt = review.metadata.startedAt + 600s;
  EXPECT_EQ(training::oneDecimal(review.qsosPerHour()) + " QSOs/h", qsoRateText(600, 55));
}

}  // namespace
}  // namespace voxtrel::app
