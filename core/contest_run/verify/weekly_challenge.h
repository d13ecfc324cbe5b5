// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/time_format.h"
#include "training/run_choices.h"

namespace voxtrel::contest_run {

// The week's challenge: the same contest, mode, difficulty, length and seeds for every operator of one
// program version, with lifelike callers and on-air sound, so that the runs of one week compare.
struct WeeklyChallenge {
  // ISO 8601 week: "2026-W51".
  std::string week;
  // Every week's band: lifelike callers and on-air sound, the shipped voices, no assistance.
  training::RunChoices choices{.onAirSound = true, .lifelikeCallers = true};
  std::int64_t minutes = 0;
  std::int64_t questionSeed = 0;
  std::int64_t audioSeed = 0;

  bool operator==(const WeeklyChallenge&) const = default;
};

// "2026-W51" for a time in that ISO week (weeks start on Monday; week 1 holds the year's first Thursday).
[[nodiscard]] std::string isoWeekOf(UtcTime time);
// The Monday, 00:00 UTC, that begins the ISO week the text names as `isoWeekOf` writes it; none for a text
// that is not one, or a week that does not exist (a 53rd in a year of 52, any before 1970, which no run of
// this program's clock can be in).
[[nodiscard]] std::optional<UtcTime> isoWeekStart(std::string_view text);
// Whether the text names an ISO week that exists, as `isoWeekOf` writes it (53 only in some years).
[[nodiscard]] bool isIsoWeek(std::string_view text);

// The challenge of `week`, drawn from the week alone among `contestIds` (the shipped contests, in their
// order).
[[nodiscard]] WeeklyChallenge weeklyChallenge(std::string_view week, const std::vector<std::string>& contestIds);
// The same among the shipped contests: every copy of one version has the same.
[[nodiscard]] WeeklyChallenge weeklyChallenge(std::string_view week);

}  // namespace voxtrel::contest_run
