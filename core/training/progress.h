// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "training/training_run_review.h"

namespace voxtrel::training {

// One run on the progress chart: when it ran, its rate, its accuracy and its scores.
struct ProgressPoint {
  // Local time, to the minute.
  std::string when;
  double qsosPerHour = 0.0;
  // None for a run without QSOs: nothing was copied, right or wrong.
  std::optional<double> accuracyPercent;
  // The claimed and the checked score ("claimed 84 · checked 40").
  std::string scores;

  bool operator==(const ProgressPoint&) const = default;
};

// The chart holds the last 30 runs.
inline constexpr std::size_t kProgressRuns = 30;

// The last runs of `history` (newest first, as it is kept), oldest first as a chart reads left to right.
[[nodiscard]] std::vector<ProgressPoint> progressPoints(const std::vector<TrainingRunReview>& history);
// "2026-12-15 14:02: 85.3 QSOs/h, 92.0% accurate, claimed 84 · checked 40", what hovering a run or a
// screen reader tells.
[[nodiscard]] std::string progressPointText(const ProgressPoint& point);
// What the chart shows at a glance, for a screen reader: "Last 12 sessions: rate 60.0 to 85.3 QSOs/h,
// accuracy 80.0 to 92.0%; latest 85.3 QSOs/h, 92.0% accurate."
[[nodiscard]] std::string progressSummary(const std::vector<ProgressPoint>& points);

}  // namespace voxtrel::training
