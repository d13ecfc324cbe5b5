/*
 * Turns recent QSO times into an hourly rate text.
 */
#include "contest_run/session/qso_rate.h"

#include <algorithm>
#include <cstdio>

namespace voxtrel::contest_run {

std::optional<std::string> qsoRateText(std::int64_t elapsedSeconds, const std::vector<std::int64_t>& recentQsoTimes) {
  constexpr const char* kNoRate = "--- QSOs/h";
  if (elapsedSeconds == 0 || recentQsoTimes.empty()) return kNoRate;
  const std::size_t n = recentQsoTimes.size();
  // Six times bound five intervals, hence the cap of 5 below: times from 100 to 400 give 5 / 300 *
  // 3600 = 60.0. Three QSOs after 360 seconds give 30.0.
  const std::int64_t span = n >= 6 ? recentQsoTimes.back() - recentQsoTimes.front() : elapsedSeconds;
  if (span < 1) return std::nullopt;
  const double counted = static_cast<double>(std::min<std::size_t>(n, 5));
  char text[48];
  std::snprintf(text, sizeof text, "%.1f QSOs/h", counted / static_cast<double>(span) * 3600.0);
  return std::string(text);
}

}  // namespace voxtrel::contest_run
