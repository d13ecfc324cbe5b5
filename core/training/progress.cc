// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/progress.h"

#include <algorithm>

#include "training/review_texts.h"

namespace voxtrel::training {

// Reduces stored runs to chart points and puts those points into words. The two text functions
// work from the points alone, and `progressSummary` takes the last point as the latest run, so it
// depends on the oldest-first order made here. A run without QSOs carries no accuracy, which the
// texts tell as "no QSOs".
std::vector<ProgressPoint> progressPoints(const std::vector<TrainingRunReview>& history) {
  const std::size_t count = std::min(history.size(), kProgressRuns);
  std::vector<ProgressPoint> points;
  points.reserve(count);
  // Tests the unsigned index before lowering it, so it reaches 0 without wrapping: for 3 runs, k
  // is 2, 1, 0.
  for (std::size_t k = count; k-- > 0;) {
    const auto& review = history[k];
    points.push_back({.when = localStartText(review.metadata),
                      .qsosPerHour = review.qsosPerHour(),
                      .accuracyPercent = review.qsoCount > 0 ? std::optional(accuracyPercent(review)) : std::nullopt,
                      .scores = scoresText(review)});
  }
  return points;
}

namespace {

std::string accuracyText(const ProgressPoint& point) {
  return point.accuracyPercent ? oneDecimal(*point.accuracyPercent) + "% accurate" : "no QSOs";
}

}  // namespace

std::string progressPointText(const ProgressPoint& point) {
  return point.when + ": " + oneDecimal(point.qsosPerHour) + " QSOs/h, " + accuracyText(point) + ", " + point.scores;
}

std::string progressSummary(const std::vector<ProgressPoint>& points) {
  if (points.empty()) return "No sessions yet.";
  // Needs the early return above, as `std::ranges::minmax` must not be given an empty range.
  const auto [lowRate, highRate] = std::ranges::minmax(points, {}, &ProgressPoint::qsosPerHour);
  const auto& latest = points.back();
  const std::string sessions =
      points.size() == 1 ? "Last session" : "Last " + std::to_string(points.size()) + " sessions";
  std::string accuracy;
  std::optional<double> lowAccuracy, highAccuracy;
  for (const auto& point : points) {
    if (!point.accuracyPercent) continue;
    // The first accuracy replaces both starting values: 92 makes low and high 92, and a following
    // 80 moves only the low. If no run has one, both stay empty and the accuracy range is left
    // out.
    lowAccuracy = std::min(lowAccuracy.value_or(100.0), *point.accuracyPercent);
    highAccuracy = std::max(highAccuracy.value_or(0.0), *point.accuracyPercent);
  }
  if (lowAccuracy) accuracy = ", accuracy " + oneDecimal(*lowAccuracy) + " to " + oneDecimal(*highAccuracy) + "%";
  return sessions + ": rate " + oneDecimal(lowRate.qsosPerHour) + " to " + oneDecimal(highRate.qsosPerHour) +
         " QSOs/h" + accuracy + "; latest " + oneDecimal(latest.qsosPerHour) + " QSOs/h, " + accuracyText(latest) + ".";
}

}  // namespace voxtrel::training
