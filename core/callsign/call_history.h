#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace voxtrel::callsign {

// A call history file as N1MM-style loggers write it: comma-separated values, a line starting with '#' a
// comment, and a line starting "!!Order!!," naming the columns of the lines after it (it may come again
// mid-file and then holds from there). Column names are matched without regard to case ("Call", "Name",
// "Loc1", "State", "Sect", "CK", "Prec", "CQZone", "ITUZone", "Exch1", …); an empty value means unknown.
// Lines before any "!!Order!!", without a call, or longer than any real one are skipped and counted.
class CallHistory {
 public:
  // The values known of `call` (upper case), by column name in upper case; none for a call not in the file.
  [[nodiscard]] const std::map<std::string, std::string>* of(std::string_view call) const;
  // One value of `call`: `column` in any case; none when the file does not know it.
  [[nodiscard]] std::optional<std::string> value(std::string_view call, std::string_view column) const;
  [[nodiscard]] std::size_t size() const { return _byCall.size(); }
  [[nodiscard]] std::size_t skippedLines() const { return _skippedLines; }

  friend CallHistory parseCallHistory(std::string_view text);

 private:
  std::unordered_map<std::string, std::map<std::string, std::string>> _byCall;
  std::size_t _skippedLines = 0;
};

// The largest call history read: several times the largest files contesters share.
inline constexpr std::size_t kMaxCallHistoryBytes = 16 * 1024 * 1024;

// A later line of the same call adds to (and overrides) what earlier lines said.
[[nodiscard]] CallHistory parseCallHistory(std::string_view text);

}  // namespace voxtrel::callsign
