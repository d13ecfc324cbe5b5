// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/call_history.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/callsign_shape.h"
#include "common/normalize_callsign.h"
#include "common/record_bounds.h"
#include "common/text_parsing.h"
#include "common/trim.h"
#include "common/utf8.h"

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

const CallHistory::Values* CallHistory::of(std::string_view call) const {
  const auto found = _byCall.find(normalizeCallsign(call));
  return found == _byCall.end() ? nullptr : &found->second;
}

std::optional<std::string> CallHistory::value(std::string_view call, std::string_view column) const {
  const auto* values = of(call);
  if (values == nullptr) return std::nullopt;
  const std::string name = upper(column);
  const auto found = std::ranges::find_if(*values, [&](const auto& known) { return _columns[known.first] == name; });
  return found == values->end() ? std::nullopt : std::optional(found->second);
}

CallHistory parseCallHistory(std::string_view text) {
  CallHistory history;
  // The columns of the last "!!Order!!", as indices into the history's names.
  std::vector<std::uint32_t> columns;
  const auto columnNamed = [&history](std::string name) {
    const auto known = std::ranges::find(history._columns, name);
    if (known != history._columns.end()) return static_cast<std::uint32_t>(known - history._columns.begin());
    history._columns.push_back(std::move(name));
    return static_cast<std::uint32_t>(history._columns.size() - 1);
  };
  // Where the call stands in the lines of the last "!!Order!!"; npos before one, or without a call column.
  std::size_t callColumn = std::string::npos;
  for (const std::string& line : splitLines(withoutByteOrderMark(text))) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.starts_with('#')) continue;
    if (trimmed.size() >= kOrder.size() && upper(trimmed.substr(0, kOrder.size())) == upper(kOrder)) {
      const auto names = splitText(trimmed.substr(kOrder.size()), ',');
      history._mostColumns = std::max(history._mostColumns, names.size());
      // A file naming more is refused as a whole by its reader; none of its names is kept.
      if (names.size() > kMaxCallHistoryColumns) continue;
      columns.clear();
      callColumn = std::string::npos;
      for (const auto name : names) {
        std::string column = upper(trim(name));
        if (column == "CALL" && callColumn == std::string::npos) callColumn = columns.size();
        columns.push_back(columnNamed(std::move(column)));
      }
      continue;
    }
    if (trimmed.size() > kLongestLine) {
      ++history._skippedLines;
      continue;
    }
    const std::vector<std::string_view> values = splitText(trimmed, ',');
    if (callColumn >= values.size()) {
      ++history._skippedLines;
      continue;
    }
    const std::string call = normalizeCallsign(values[callColumn]);
    if (call.empty() || !withinChars(call, kMaxCallChars) || !looksLikeCallsign(call)) {
      ++history._skippedLines;
      continue;
    }
    auto& known = history._byCall[call];
    for (std::size_t k = 0; k < values.size() && k < columns.size(); ++k) {
      const std::string_view value = trim(values[k]);
      if (k == callColumn || value.empty() || history._columns[columns[k]].empty()) continue;
      const auto same = std::ranges::find_if(known, [&](const auto& kept) { return kept.first == columns[k]; });
      if (same != known.end()) {
        same->second = std::string(value);
      } else {
        known.emplace_back(columns[k], std::string(value));
      }
    }
  }
  return history;
}

}  // namespace voxtrel::callsign
