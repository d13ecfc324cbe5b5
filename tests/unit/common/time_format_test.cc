// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/time_format.h"

#include <gtest/gtest.h>

namespace voxtrel {
namespace {
using namespace std::chrono;

// 2026-03-01T09:15:02Z
constexpr sys_seconds kMorning{seconds{1772356502}};

// Three digits are the least that is shown, even as .000. Six appear when the microseconds are not
// a whole number of milliseconds: 4000 gives .004, but 1 gives .000001.
TEST(TimeFormatTest, TimestampShowsMicrosecondsOnlyWhenNotZero) {
  struct Case {
    microseconds offset;
    const char* expected;
  };
  for (const auto& [offset, expected] :
       {Case{microseconds{4000}, "2026-03-01T09:15:02.004Z"}, Case{microseconds{0}, "2026-03-01T09:15:02.000Z"},
        Case{microseconds{1}, "2026-03-01T09:15:02.000001Z"},
        Case{microseconds{999999}, "2026-03-01T09:15:02.999999Z"}}) {
    EXPECT_EQ(formatUtcTimestamp(kMorning + offset), expected);
  }
}

// Each text is held against kMorning. The zone is taken off to reach UTC, so 10:15:02+01:00 is
// 09:15:02, and a text without a zone is read as UTC. Without seconds the time is 09:15:00, two
// seconds before kMorning. A seventh decimal is cut, not rounded: .1234567 gives 123456
// microseconds.
TEST(TimeFormatTest, ParsesWhatItWritesAndCommonVariants) {
  struct Case {
    const char* text;
    microseconds afterMorning;
  };
  for (const auto& [text, afterMorning] :
       {Case{"2026-03-01T09:15:02.123456Z", microseconds{123456}}, Case{"2026-03-01T09:15:02.004Z", microseconds{4000}},
        Case{"2026-03-01T09:15:02Z", microseconds{0}}, Case{"2026-03-01 09:15:02", microseconds{0}},
        Case{"2026-03-01T10:15:02+01:00", microseconds{0}}, Case{"2026-03-01T08:15:02.5-0100", microseconds{500000}},
        Case{"2026-03-01T09:15Z", microseconds{-2'000'000}},
        Case{"2026-03-01T09:15:02.1234567Z", microseconds{123456}}}) {
    auto parsed = parseIsoDateTime(text);
    // Stops the test here on a failed parse, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, UtcTime{kMorning} + afterMorning) << text;
  }
}

// A day that does not exist, the hour 24, a point with no decimals, single-digit months and text
// after the zone each give no value.
TEST(TimeFormatTest, RejectsMalformedTimes) {
  for (const char* text : {"", "yesterday", "2026-03-01", "2026-02-30T00:00:00Z", "2026-03-01T24:00:00Z",
                           "2026-03-01T09:15:02.Z", "2026-03-01T09:15:02Zjunk", "2026-3-1T09:15:02Z"}) {
    EXPECT_FALSE(parseIsoDateTime(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace voxtrel
