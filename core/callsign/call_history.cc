#include "callsign/call_history.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/normalize_callsign.h"
#include "common/record_bounds.h"
#include "common/text_parsing.h"
#include "common/trim.h"

namespace voxtrel::callsign {
namespace {

constexpr std::string_view kOrder = "!!Order!!,";
// A line of a call history holds a call and a few short values; one of this length is no such line.
constexpr std::size_t kLongestLine = 1024;

// Column names are matched without regard to case.
std::string upper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

}  // namespace

const std::map<std::string, std::string>* CallHistory::of(std::string_view call) const {
  const auto found = _byCall.find(normalizeCallsign(call));
  return found == _byCall.end() ? nullptr : &found->second;
}

std::optional<std::string> CallHistory::value(std::string_view call, std::string_view column) const {
  const auto* values = of(call);
  if (values == nullptr) return std::nullopt;
  const auto found = values->find(upper(column));
  return found == values->end() ? std::nullopt : std::optional(found->second);
}

CallHistory parseCallHistory(std::string_view text) {
  CallHistory history;
  std::vector<std::string> columns;
  // Where the call stands in the lines of the last "!!Order!!"; npos before one, or without a call column.
  std::size_t callColumn = std::string::npos;
  for (const std::string& line : splitLines(text)) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.starts_with('#')) continue;
    if (trimmed.size() > kLongestLine) {
      ++history._skippedLines;
      continue;
    }
    if (trimmed.size() >= kOrder.size() && upper(trimmed.substr(0, kOrder.size())) == upper(kOrder)) {
      columns.clear();
      callColumn = std::string::npos;
      for (const auto name : splitText(trimmed.substr(kOrder.size()), ',')) {
        columns.push_back(upper(trim(name)));
        if (columns.back() == "CALL" && callColumn == std::string::npos) callColumn = columns.size() - 1;
      }
      continue;
    }
    const std::vector<std::string_view> values = splitText(trimmed, ',');
    if (callColumn >= values.size()) {
      ++history._skippedLines;
      continue;
    }
    const std::string call = normalizeCallsign(values[callColumn]);
    if (call.empty() || !withinChars(call, kMaxCallChars)) {
      ++history._skippedLines;
      continue;
    }
    auto& known = history._byCall[call];
    for (std::size_t k = 0; k < values.size() && k < columns.size(); ++k) {
      const std::string_view value = trim(values[k]);
      if (k == callColumn || value.empty() || columns[k].empty()) continue;
      known.insert_or_assign(columns[k], std::string(value));
    }
  }
  return history;
}

}  // namespace voxtrel::callsign
