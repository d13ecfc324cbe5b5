// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace voxtrel {

using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// UTC, ISO-8601 with milliseconds, and the microseconds only when they are not zero, ending in Z:
// 2026-03-01T09:15:02.123456Z or 2026-03-01T09:15:02.123Z.
[[nodiscard]] std::string formatUtcTimestamp(std::chrono::system_clock::time_point time);
void appendUtcTimestamp(std::string& out, std::chrono::system_clock::time_point time);

// The time in the machine's local zone, in a strftime pattern ("%Y-%m-%d %H:%M"): what a person reads
// as the time of something.
[[nodiscard]] std::string formatLocalTime(std::chrono::system_clock::time_point time, const char* pattern);

// Reads the form above and its common variants: a blank instead of T, seconds and fraction optional
// (up to six fraction digits), Z or a ±HH:MM / ±HHMM offset, or no zone at all, which is taken as UTC.
// Absent when the text is not such a date-time.
[[nodiscard]] std::optional<UtcTime> parseIsoDateTime(std::string_view text);

}  // namespace voxtrel
