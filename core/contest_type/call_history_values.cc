// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/call_history_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "common/normalize_callsign.h"
#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {
namespace {

using Kind = ExchangeFieldKind;

// Columns stand in the order they are tried. An empty list is also how isKeptInCallHistory knows a
// kind that call histories do not keep.
std::vector<std::string_view> columnsOf(Kind kind) {
  switch (kind) {
    case Kind::name:
      return {"NAME"};
    case Kind::section:
      return {"SECT"};
    case Kind::stateProvince:
    case Kind::mexicanState:
      return {"STATE", "LOC1"};
    case Kind::prefecture:
      return {"LOC1"};
    case Kind::check:
      return {"CK"};
    case Kind::precedence:
      return {"PREC"};
    case Kind::cqZone:
      return {"CQZONE"};
    case Kind::ituZone:
      return {"ITUZONE"};
    case Kind::age:
      return {"AGE"};
    default:
      return {};
  }
}

// The range of a numeric kind's values; none for the others.
std::optional<std::pair<int, int>> numberRange(Kind kind) {
  switch (kind) {
    case Kind::cqZone:
      return std::pair{1, 40};
    case Kind::ituZone:
      return std::pair{1, 90};
    case Kind::prefecture:
      return std::pair{1, 50};
    case Kind::check:
      return std::pair{0, 99};
    case Kind::age:
      return std::pair{1, 99};
    default:
      return std::nullopt;
  }
}

// The whole text must be a number of at most three characters within the range, both ends
// included: "05" gives 5, while "5A", "0005" and an empty text give none.
std::optional<int> numberIn(std::string_view text, std::pair<int, int> range) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || text.size() > 3) return std::nullopt;
  if (number < range.first || number > range.second) return std::nullopt;
  return number;
}

std::string numberText(Kind kind, int number) {
  // A check is always two digits, as it is sent and logged.
  if (kind == Kind::check && number < 10) return "0" + std::to_string(number);
  return std::to_string(number);
}

// Numeric kinds are judged by their range alone, the others by their own validator. A kind with
// neither is never sendable.
bool isSendable(Kind kind, const std::string& value) {
  if (const auto range = numberRange(kind)) return numberIn(value, *range).has_value();
  switch (kind) {
    case Kind::name:
      return isValidName(value);
    case Kind::section:
      return isValidSection(value);
    case Kind::stateProvince:
      return isSentStateProvince(value);
    case Kind::mexicanState:
      return isValidMexicanState(value);
    case Kind::precedence:
      return isValidPrecedence(value);
    default:
      return false;
  }
}

}  // namespace

bool isKeptInCallHistory(ExchangeFieldKind kind) { return !columnsOf(kind).empty(); }

std::optional<std::string> callHistoryValue(const callsign::CallHistory& history, std::string_view call,
                                            ExchangeFieldKind kind, bool onlyKeptKind) {
  std::vector<std::string_view> columns = columnsOf(kind);
  // Added last, so it is read only when the kind's own columns gave nothing usable. A kind without
  // columns does not get it and ends with none.
  if (onlyKeptKind && !columns.empty()) columns.push_back("EXCH1");
  for (const auto column : columns) {
    const auto value = history.value(call, column);
    if (!value) continue;
    // The tests below see the normalized text, and for kinds that are not numeric it is also what
    // is returned.
    std::string upper = normalizeCallsign(*value);
    if (const auto range = numberRange(kind)) {
      // "05" and "5" are the same check; a zone is written as it is sent.
      if (const auto number = numberIn(upper, *range)) return numberText(kind, *number);
      // A number out of range does not end the search: a later column may still hold a good one.
      continue;
    }
    if (isSendable(kind, upper)) return upper;
  }
  return std::nullopt;
}

std::optional<std::string> mistakenValue(ExchangeFieldKind kind, std::string_view value, std::string_view call,
                                         SessionRandom& random, const dxcc::DxccManager& dxcc) {
  if (const auto range = numberRange(kind)) {
    const auto number = numberIn(value, *range);
    if (!number) return std::nullopt;
    // A draw picks the direction, and a step over the edge is turned round: zone 40 going up would
    // be 41, so it becomes 39, and check "00" going down becomes "01". Each range holds more than
    // one value, so the other side is always inside. A value that is no valid number returns
    // before anything is drawn.
    const bool up = random.nextExchange(2) == 1;
    int other = *number + (up ? 1 : -1);
    if (other < range->first || other > range->second) other = *number + (up ? -1 : 1);
    return numberText(kind, other);
  }
  // Every numeric kind is kept in call histories, so this only turns away kinds without a range.
  if (!isKeptInCallHistory(kind)) return std::nullopt;
  // Another station of his call area: the same rules with a call the file mixed up with his.
  constexpr std::array kMixUps{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  // The suffix makes a different call with the same beginning: `call` with "#A", then "#B", and so
  // on. A candidate equal to `value` or not sendable leads to the next, and after eight tries
  // there is none.
  for (const char mixUp : kMixUps) {
    const std::string other = std::string(call) + "#" + mixUp;
    std::string candidate = generateField(kind, ExchangeRequest{random, other, dxcc});
    if (candidate != value && isSendable(kind, candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace voxtrel::contest_type
