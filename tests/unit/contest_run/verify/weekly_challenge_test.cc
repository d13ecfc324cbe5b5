// SPDX-License-Identifier: GPL-3.0-or-later
// The week's challenge: the same for everyone in a week, another the next.
#include "contest_run/verify/weekly_challenge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace voxtrel::contest_run {
namespace {

using namespace std::chrono;

// Covers two halves of the weekly challenge. Dates become week names, names are checked and turned
// back into the week's first instant; then a week name and a contest list become a challenge that
// must depend on nothing else. The tests share no state, so they may run in either order.
TEST(WeeklyChallengeTest, AnIsoWeekIsNamedAsIso8601NamesIt) {
  struct Case {
    year_month_day day;
    const char* week;
  };
  const std::vector<Case> cases{
      {2026y / December / 16, "2026-W51"}, {2026y / January / 1, "2026-W01"},   {2021y / January / 3, "2020-W53"},
      {2024y / December / 30, "2025-W01"}, {2020y / December / 31, "2020-W53"}, {2026y / June / 1, "2026-W23"},
      {2026y / December / 31, "2026-W53"},
  };
  for (const auto& [day, week] : cases) {
    // The hour 23 puts each time at the very end of its day. Sunday 2021-01-03 at 23:00 must still
    // be 2020-W53, because that week's Thursday is 2020-12-31.
    EXPECT_EQ(isoWeekOf(UtcTime{sys_days{day}} + hours{23}), week) << week;
    EXPECT_TRUE(isIsoWeek(week)) << week;
  }
  // Only years that begin on a Thursday (or on a Wednesday, leap) have a 53rd week.
  for (const char* week53 : {"2026-W53", "2020-W53", "2015-W53"}) EXPECT_TRUE(isIsoWeek(week53)) << week53;
  // 2027 begins on a Friday, so its W53 is refused although the form is right. The last two are
  // well formed as well and are refused for their year.
  for (const char* notAWeek : {"2026-51", "2026-W54", "2026-W00", "26-W51", "2026-w51", "2026-W5a", "2027-W53",
                               "2024-W53", "2019-W53", "0000-W01", "1969-W10"}) {
    EXPECT_FALSE(isIsoWeek(notAWeek)) << notAWeek;
  }
  EXPECT_EQ(isoWeekStart("2026-W51"), UtcTime{sys_days{2026y / December / 14}}) << "its Monday, 00:00 UTC";
  EXPECT_EQ(isoWeekStart("2020-W53"), UtcTime{sys_days{2020y / December / 28}});
}

TEST(WeeklyChallengeTest, TheWeekAloneDecidesTheChallenge) {
  const std::vector<std::string> contests{"CQ-WPX", "CQ-WW-SSB", "ARRL-DX", "NAQP-SSB"};
  const WeeklyChallenge week51 = weeklyChallenge("2026-W51", contests);
  EXPECT_EQ(week51, weeklyChallenge("2026-W51", contests));
  EXPECT_EQ(week51.week, "2026-W51");
  EXPECT_EQ(week51.minutes, 15);
  std::set<std::int64_t> seeds;
  std::set<std::string> chosen;
  for (int week = 1; week <= 52; ++week) {
    // Weeks 1 to 9 need the leading zero, as in 2026-W07, to be valid names.
    const std::string name = "2026-W" + std::string(week < 10 ? "0" : "") + std::to_string(week);
    const WeeklyChallenge challenge = weeklyChallenge(name, contests);
    seeds.insert(challenge.questionSeed);
    chosen.insert(challenge.choices.contestId);
    EXPECT_NE(std::ranges::find(contests, challenge.choices.contestId), contests.end());
  }
  EXPECT_EQ(seeds.size(), 52U) << "each week its own callers";
  // The loop has shown that only listed contests are chosen, so equal sizes mean each of the four
  // came up at least once.
  EXPECT_EQ(chosen.size(), contests.size()) << "over a year, every contest";
}

}  // namespace
}  // namespace voxtrel::contest_run
