/*
 * Checks two display texts through tables of inputs and expected strings: the QSO rate, worked out
 * from elapsed seconds and the times of the QSOs, and a duration shown as hours, minutes and
 * seconds.
 */
#include "contest_run/session/qso_rate.h"

#include <gtest/gtest.h>

#include "common/format_duration.h"

namespace voxtrel::contest_run {
namespace {
using namespace std::chrono_literals;

TEST(QsoRateTest, AverageUpToFiveThenTheLastFiveIntervals) {
  struct Case {
    std::int64_t elapsed;
    std::vector<std::int64_t> times;
    std::optional<std::string> text;
  };
  // Three QSOs in 7 s give 3 * 3600 / 7 = 1542.9. With six, the last five intervals run from 10 to
  // 70, so 5 * 3600 / 60 = 300, whether 80 or 600 s have passed. Six at the same second span no
  // time and give no text.
  const Case cases[] = {
      {0, {}, "--- QSOs/h"},
      {30, {}, "--- QSOs/h"},
      {60, {30}, "60.0 QSOs/h"},
      {600, {10, 20, 30, 40, 50, 70}, "300.0 QSOs/h"},
      {80, {10, 20, 30, 40, 50, 70}, "300.0 QSOs/h"},
      {90, {40, 40, 40, 40, 40, 40}, std::nullopt},
      {7, {1, 2, 3}, "1542.9 QSOs/h"},
  };
  for (const auto& c : cases) EXPECT_EQ(qsoRateText(c.elapsed, c.times), c.text) << c.elapsed;
}

TEST(FormatDurationTest, HoursMinutesSecondsNeverWrapped) {
  struct Case {
    std::chrono::microseconds duration;
    const char* text;
  };
  // Part seconds are cut off, not rounded, and hours run on past 24 and 99.
  const Case cases[] = {{0s, "00:00:00"},    {65s, "00:01:05"},    {100h, "100:00:00"},
                        {-90s, "-00:01:30"}, {1999ms, "00:00:01"}, {25h + 1min, "25:01:00"}};
  for (const auto& c : cases) EXPECT_EQ(formatDuration(c.duration), c.text) << c.text;
}

}  // namespace
}  // namespace voxtrel::contest_run
