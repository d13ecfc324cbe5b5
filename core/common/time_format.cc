// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/time_format.h"

#include <ctime>

namespace voxtrel {
namespace {

// Converts between time points and ISO-8601 text, and formats local time. Parsing moves one
// position through the text with `readDigits` and `expect`, which advance it only on success, and
// checks the ranges once the whole text is consumed. Writing splits the time into whole seconds
// and microseconds and pads each field through `appendDigits`, which needs a value that is not
// negative and a width of at most 8, the size of its buffer.
void appendDigits(std::string& out, long long value, int width) {
  char buffer[8];
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<std::size_t>(width));
}

// Reads exactly `count` digits at `at`, moving past them.
std::optional<int> readDigits(std::string_view text, std::size_t& at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += count;
  return value;
}

// A mismatch leaves the position alone, so the parser can also use this to test for an optional
// part.
bool expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<UtcTime> parseIsoDateTime(std::string_view text) {
  using namespace std::chrono;
  std::size_t at = 0;
  auto yearValue = readDigits(text, at, 4);
  if (!yearValue || !expect(text, at, '-')) return std::nullopt;
  auto monthValue = readDigits(text, at, 2);
  if (!monthValue || !expect(text, at, '-')) return std::nullopt;
  auto dayValue = readDigits(text, at, 2);
  if (!dayValue || at >= text.size() || (text[at] != 'T' && text[at] != ' ')) return std::nullopt;
  ++at;
  auto hourValue = readDigits(text, at, 2);
  if (!hourValue || !expect(text, at, ':')) return std::nullopt;
  auto minuteValue = readDigits(text, at, 2);
  if (!minuteValue) return std::nullopt;
  int second = 0;
  long long micros = 0;
  if (expect(text, at, ':')) {
    auto secondValue = readDigits(text, at, 2);
    if (!secondValue) return std::nullopt;
    second = *secondValue;
    if (expect(text, at, '.')) {
      int digits = 0;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Digits after the sixth are consumed but dropped, so ".1234567" is cut to 123456
        // microseconds, not rounded.
        if (digits < 6) micros = micros * 10 + (text[at] - '0');
        ++digits;
        ++at;
      }
      if (digits == 0) return std::nullopt;
      // Scales a short fraction up to microseconds: ".5" is read as 5 and becomes 500000.
      for (int i = digits; i < 6; ++i) micros *= 10;
    }
  }
  int offsetMinutes = 0;
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    auto offsetHours = readDigits(text, at, 2);
    if (!offsetHours) return std::nullopt;
    // The result is ignored because the colon is optional: "+05:30" and "+0530" both give 330
    // minutes.
    expect(text, at, ':');
    auto offsetMins = readDigits(text, at, 2);
    if (!offsetMins) return std::nullopt;
    offsetMinutes = sign * (*offsetHours * 60 + *offsetMins);
  }
  // Anything left over refuses the whole text, including a blank after the zone.
  if (at != text.size()) return std::nullopt;
  const year_month_day date{year{*yearValue}, month{static_cast<unsigned>(*monthValue)},
                            day{static_cast<unsigned>(*dayValue)}};
  // `ok` refuses days the month does not have, such as 30 February. A leap second written as 60 is
  // refused too.
  if (!date.ok() || *hourValue > 23 || *minuteValue > 59 || second > 59) return std::nullopt;
  // The offset is subtracted to reach UTC. The minutes may go negative, and the duration
  // arithmetic carries that over: 2026-03-01T01:00+02:00 becomes 23:00 UTC on 28 February.
  return UtcTime{sys_days{date}} + hours{*hourValue} + minutes{*minuteValue - offsetMinutes} + seconds{second} +
         microseconds{micros};
}

void appendUtcTimestamp(std::string& out, std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
  long long seconds = micros / 1'000'000;
  long long fraction = micros % 1'000'000;
  // Division rounds toward zero, so a time before 1970 leaves a negative remainder. One
  // microsecond before the epoch gives 0 and -1, corrected here to second -1 and fraction 999999,
  // because `appendDigits` cannot write a negative value.
  if (fraction < 0) {
    fraction += 1'000'000;
    seconds -= 1;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  appendDigits(out, utc.tm_year + 1900, 4);
  out += '-';
  appendDigits(out, utc.tm_mon + 1, 2);
  out += '-';
  appendDigits(out, utc.tm_mday, 2);
  out += 'T';
  appendDigits(out, utc.tm_hour, 2);
  out += ':';
  appendDigits(out, utc.tm_min, 2);
  out += ':';
  appendDigits(out, utc.tm_sec, 2);
  out += '.';
  appendDigits(out, fraction / 1000, 3);
  // The last three digits are padded as well: a fraction of 5 is written as "000" and then "005",
  // while 123000 stops after "123".
  if (fraction % 1000 != 0) appendDigits(out, fraction % 1000, 3);
  out += 'Z';
}

std::string formatUtcTimestamp(std::chrono::system_clock::time_point time) {
  std::string out;
  appendUtcTimestamp(out, time);
  return out;
}

std::string formatLocalTime(std::chrono::system_clock::time_point time, const char* pattern) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // strftime returns 0 when the result and its terminator do not fit the buffer, whose contents
  // are then unspecified; the caller gets an empty string instead.
  return std::strftime(text, sizeof text, pattern, &local) > 0 ? std::string(text) : std::string();
}

}  // namespace voxtrel
