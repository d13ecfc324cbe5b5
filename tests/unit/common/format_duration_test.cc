// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/format_duration.h"

#include <gtest/gtest.h>

namespace voxtrel {
namespace {
using namespace std::chrono_literals;

// Checks that formatDuration lets hours grow past two digits instead of rolling into days, puts
// one minus before a negative duration and drops a part of a second, so 1999 ms reads 00:00:01.
TEST(FormatDurationTest, HoursMinutesSecondsNeverWrapped) {
  struct Case {
    std::chrono::microseconds duration;
    const char* text;
  };
  const Case cases[] = {{0s, "00:00:00"},    {65s, "00:01:05"},    {100h, "100:00:00"},
                        {-90s, "-00:01:30"}, {1999ms, "00:00:01"}, {25h + 1min, "25:01:00"}};
  for (const auto& c : cases) EXPECT_EQ(formatDuration(c.duration), c.text) << c.text;
}

}  // namespace
}  // namespace voxtrel
