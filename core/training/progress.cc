#include "training/progress.h"

#include <algorithm>

#include "training/review_texts.h"

namespace voxtrel::training {

std::vector<ProgressPoint> progressPoints(const std::vector<TrainingRunReview>& history) {
  const std::size_t count = std::min(history.size(), kProgressRuns);
  std::vector<ProgressPoint> points;
  points.reserve(count);
  for (std::size_t k = count; k-- > 0;) {
    const auto& review = history[k];
    points.push_back({.when = localStartText(review.metadata),
                      .qsosPerHour = review.qsosPerHour(),
                      .accuracyPercent = accuracyPercent(review)});
  }
  return points;
}

std::string progressPointText(const ProgressPoint& point) {
  return point.when + ": " + oneDecimal(point.qsosPerHour) + " QSOs/h, " + oneDecimal(point.accuracyPercent) +
         "% accurate";
}

std::string progressSummary(const std::vector<ProgressPoint>& points) {
  if (points.empty()) return "No sessions yet.";
  const auto [lowRate, highRate] = std::ranges::minmax(points, {}, &ProgressPoint::qsosPerHour);
  const auto [lowAccuracy, highAccuracy] = std::ranges::minmax(points, {}, &ProgressPoint::accuracyPercent);
  const auto& latest = points.back();
  const std::string sessions =
      points.size() == 1 ? "Last session" : "Last " + std::to_string(points.size()) + " sessions";
  return sessions + ": rate " + oneDecimal(lowRate.qsosPerHour) + " to " + oneDecimal(highRate.qsosPerHour) +
         " QSOs/h, accuracy " + oneDecimal(lowAccuracy.accuracyPercent) + " to " +
         oneDecimal(highAccuracy.accuracyPercent) + "%; latest " + oneDecimal(latest.qsosPerHour) + " QSOs/h, " +
         oneDecimal(latest.accuracyPercent) + "% accurate.";
}

}  // namespace voxtrel::training
