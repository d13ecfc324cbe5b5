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

// Reads the form above and its common variants: a blank instead of T, seconds and fraction optional
// (up to six fraction digits), Z or a ±HH:MM / ±HHMM offset, or no zone at all, which is taken as UTC.
// Absent when the text is not such a date-time.
[[nodiscard]] std::optional<UtcTime> parseIsoDateTime(std::string_view text);

}  // namespace voxtrel
