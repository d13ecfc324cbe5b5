#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voxtrel::contest_run {

// The rate text for a tick at `elapsedSeconds`, given the logged times of the run's (at most six) most
// recent unique QSOs, oldest first: up to five QSOs, their average since the start; from the sixth on, the
// rate over the last five intervals. "--- QSOs/h" without QSOs or time; absent when the span is under a
// second (the previous text stays).
[[nodiscard]] std::optional<std::string> qsoRateText(std::int64_t elapsedSeconds,
                                                     const std::vector<std::int64_t>& recentQsoTimes);

}  // namespace voxtrel::contest_run
