// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace voxtrel::callsign {

// A call history file as N1MM-style loggers write it: comma-separated values, a line starting with '#' a
// comment, and a line starting "!!Order!!," naming the columns of the lines after it (it may come again
// mid-file and then holds from there). Column names are matched without regard to case ("Call", "Name",
// "Loc1", "State", "Sect", "CK", "Prec", "CQZone", "ITUZone", "Exch1", …); an empty value means unknown.
// Lines before any "!!Order!!", without a call (or with what is no call sign), or longer than any real one
// are skipped and counted. A UTF-8 byte order mark is no part of the first line. Each column's name is kept
// once, so the memory a history takes follows the calls and values it keeps, not the columns it names.
class CallHistory {
 public:
  // A call's known values: the index of each one's column among `columns`, and the value.
  using Values = std::vector<std::pair<std::uint32_t, std::string>>;

  // The values known of `call` (upper case); none for a call not in the file.
  [[nodiscard]] const Values* of(std::string_view call) const;
  // One value of `call`: `column` in any case; none when the file does not know it.
  [[nodiscard]] std::optional<std::string> value(std::string_view call, std::string_view column) const;
  [[nodiscard]] std::size_t size() const { return _byCall.size(); }
  [[nodiscard]] std::size_t skippedLines() const { return _skippedLines; }
  // The most columns one "!!Order!!" line named.
  [[nodiscard]] std::size_t mostColumns() const { return _mostColumns; }

  friend CallHistory parseCallHistory(std::string_view text);

 private:
  // Every column named, in upper case, once.
  std::vector<std::string> _columns;
  std::unordered_map<std::string, Values> _byCall;
  std::size_t _skippedLines = 0;
  std::size_t _mostColumns = 0;
};

// The most columns a call history may name in one "!!Order!!" line: several times what loggers write.
inline constexpr std::size_t kMaxCallHistoryColumns = 64;

// The largest call history read: several times the largest files contesters share.
inline constexpr std::size_t kMaxCallHistoryBytes = 16 * 1024 * 1024;

// A later line of the same call adds to (and overrides) what earlier lines said.
[[nodiscard]] CallHistory parseCallHistory(std::string_view text);

}  // namespace voxtrel::callsign
