// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/progress.h"

#include <gtest/gtest.h>
#include <time.h>

#include "support/scoped_env.h"

namespace voxtrel::training {
namespace {
using namespace std::chrono_literals;

// The history as it is kept, newest first: run k started k hours before the newest, with k + 1 QSOs in
// an hour, all but one right.
std::vector<TrainingRunReview> history(int runs) {
  std::vector<TrainingRunReview> kept;
  const UtcTime newest = std::chrono::sys_days(std::chrono::March / 1 / 2026) + 12h;
  for (int k = 0; k < runs; ++k) {
    TrainingRunReview review;
    review.metadata.startedAt = newest - std::chrono::hours(k);
    review.endedAt = review.metadata.startedAt + 1h;
    review.qsoCount = k + 1;
    review.correctCount = k;
    review.score = 10 * (k + 1);
    review.checkedScore = 10 * k;
    kept.push_back(review);
  }
  return kept;
}

TEST(ProgressTest, TheChartReadsTheLastThirtyRunsOldestFirst) {
  testing::ScopedEnv zone;
  zone.set("TZ", "UTC0");
  ::tzset();
  EXPECT_TRUE(progressPoints({}).empty());
  EXPECT_EQ(progressSummary({}), "No sessions yet.");

  const auto points = progressPoints(history(40));
  ASSERT_EQ(points.size(), kProgressRuns);
  // The oldest shown is the 30th newest, 29 hours before the newest: 30 QSOs in its hour, 29 right.
  EXPECT_EQ(points.front(), (ProgressPoint{.when = "2026-02-28 07:00",
                                           .qsosPerHour = 30.0,
                                           .accuracyPercent = 29.0 * 100.0 / 30.0,
                                           .scores = "claimed 300 · checked 290"}));
  EXPECT_EQ(
      points.back(),
      (ProgressPoint{
          .when = "2026-03-01 12:00", .qsosPerHour = 1.0, .accuracyPercent = 0.0, .scores = "claimed 10 · checked 0"}));
  EXPECT_EQ(progressPointText(points.back()), "2026-03-01 12:00: 1.0 QSOs/h, 0.0% accurate, claimed 10 · checked 0");
  EXPECT_EQ(progressSummary(points),
            "Last 30 sessions: rate 1.0 to 30.0 QSOs/h, accuracy 0.0 to 96.7%; latest 1.0 QSOs/h, 0.0% accurate.");
  EXPECT_EQ(progressSummary(progressPoints(history(1))),
            "Last session: rate 1.0 to 1.0 QSOs/h, accuracy 0.0 to 0.0%; latest 1.0 QSOs/h, 0.0% accurate.");
}

// A run without QSOs copied nothing, right or wrong: it has a rate of 0 but no accuracy to plot.
TEST(ProgressTest, ARunWithoutQsosHasNoAccuracy) {
  testing::ScopedEnv zone;
  zone.set("TZ", "UTC0");
  ::tzset();
  auto kept = history(2);
  kept.front().qsoCount = 0;
  kept.front().correctCount = 0;
  kept.front().checkedScore.reset();
  const auto points = progressPoints(kept);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_FALSE(points.back().accuracyPercent.has_value());
  EXPECT_EQ(progressPointText(points.back()), "2026-03-01 12:00: 0.0 QSOs/h, no QSOs, claimed 10");
  EXPECT_EQ(progressSummary(points),
            "Last 2 sessions: rate 0.0 to 2.0 QSOs/h, accuracy 50.0 to 50.0%; latest 0.0 QSOs/h, no QSOs.");
}

}  // namespace
}  // namespace voxtrel::training
