// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/weekly_challenge.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "contest_type/contest_registry.h"
#include "contest_type/shipped_contest_data.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {

// Names ISO weeks, reads such names back, and draws a week's challenge from its name.
// `isoWeekStart` finds the Monday by arithmetic and then has `isoWeekOf` name it again, so the two
// must agree on the form. The challenge comes from one generator seeded with the week's text, so
// the order of the draws is part of the result.
std::string isoWeekOf(UtcTime time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const weekday weekDay{day};
  // The Thursday of the same week decides its year.
  const sys_days thursday = day + days{3 - static_cast<int>(weekDay.iso_encoding() - 1)};
  const year_month_day thursdayDate{thursday};
  const sys_days firstOfYear = sys_days{thursdayDate.year() / January / 1};
  // A Thursday on January 1 gives 0 / 7 + 1 = 1; one on December 31 of a common year gives 364 / 7
  // + 1 = 53.
  const auto week = (thursday - firstOfYear).count() / 7 + 1;
  const std::string number = std::to_string(week);
  return std::to_string(static_cast<int>(thursdayDate.year())) + "-W" + (number.size() < 2 ? "0" : "") + number;
}

std::optional<UtcTime> isoWeekStart(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 8 || text[4] != '-' || text[5] != 'W') return std::nullopt;
  for (const std::size_t at : {0, 1, 2, 3, 6, 7}) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
  }
  const int yearNumber = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  const int week = (text[6] - '0') * 10 + (text[7] - '0');
  if (yearNumber < 1970 || week < 1 || week > 53) return std::nullopt;
  // Week 1 holds the year's first Thursday, so it holds January 4.
  const sys_days fourth{year{yearNumber} / January / 4};
  // January 4, 2026 is a Sunday, so 6 days come off and week 1 starts on December 29, 2025.
  const sys_days firstMonday = fourth - days{weekday{fourth}.iso_encoding() - 1};
  const sys_days monday = firstMonday + days{7 * (week - 1)};
  // A 53rd week exists only where its Monday still falls in a week of that year.
  if (isoWeekOf(UtcTime{monday}) != text) return std::nullopt;
  return UtcTime{monday};
}

bool isIsoWeek(std::string_view text) { return isoWeekStart(text).has_value(); }

WeeklyChallenge weeklyChallenge(std::string_view week, const std::vector<std::string>& contestIds) {
  constexpr std::array kModes{"pileup", "run"};
  constexpr std::array kDifficulties{"standard", "advanced"};
  // A draw added or moved below changes what follows it for the same week.
  Pcg32 random(static_cast<std::uint64_t>(SessionRandom::_derive(0, "challenge:" + std::string(week))));
  WeeklyChallenge challenge{.week = std::string(week)};
  // An empty list takes the fixed contest without a draw.
  challenge.choices.contestId =
      contestIds.empty() ? "CQ-WPX" : contestIds[random.nextBelow(static_cast<std::uint32_t>(contestIds.size()))];
  challenge.choices.modeId = kModes[random.nextBelow(kModes.size())];
  challenge.choices.difficultyId = kDifficulties[random.nextBelow(kDifficulties.size())];
  challenge.minutes = 15;
  challenge.questionSeed = static_cast<std::int64_t>(random.nextUint32());
  challenge.audioSeed = static_cast<std::int64_t>(random.nextUint32());
  return challenge;
}

WeeklyChallenge weeklyChallenge(std::string_view week) {
  // The shipped contests come first in the list, in the order of their files.
  const auto& all = contest_type::ContestRegistry::all();
  const std::size_t shipped = std::min(all.size(), contest_type::shippedContestFiles().size());
  std::vector<std::string> ids;
  // Both the number and the order of these ids decide which contest a draw falls on.
  for (std::size_t at = 0; at < shipped; ++at) ids.emplace_back(all[at]->id());
  return weeklyChallenge(week, ids);
}

}  // namespace voxtrel::contest_run
