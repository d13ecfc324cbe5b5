// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/exchange_manager.h"

#include <algorithm>

#include "common/text_parsing.h"
#include "contest_type/call_history_values.h"
#include "contest_type/contest_definition.h"

namespace voxtrel::contest_type {
namespace {

// Builds the exchange a simulated caller sends and tidies exchange text to the same single-blank
// form. Both paths start from typedKindsOf, which asks the contest definition for the caller's
// fields and keeps the typed ones in order. Generation makes a value for each kind and lets one
// from the call history replace it. Tidying uses the kinds only to tell which word is a check.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stopping at one character keeps a plain zero: "007" becomes "7" and "000" becomes "0".
std::string_view withoutLeadingZeros(std::string_view text) {
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  return text;
}

}  // namespace

// A null history means no kept values, so each generated value stands.
std::string ExchangeManager::generateExchange(SessionRandom& random, std::string_view callerCallsign) const {
  return generateExchange(random, callerCallsign, nullptr);
}

std::string ExchangeManager::generateExchange(SessionRandom& random, std::string_view callerCallsign,
                                              const callsign::CallHistory* history) const {
  const std::vector<ExchangeFieldKind> kinds = typedKindsOf(callerCallsign);
  // Counted over all the caller's typed kinds before the loop, so each field's history lookup gets
  // the same answer: true when exactly one of them is a kind the history keeps.
  const bool onlyKeptKind = std::ranges::count_if(kinds, isKeptInCallHistory) == 1;
  const ExchangeRequest request{random, callerCallsign, _dxccManager};
  std::string exchange;
  for (const auto kind : kinds) {
    if (!exchange.empty()) exchange += ' ';
    std::string drawn = generateField(kind, request);
    const auto kept = history ? callHistoryValue(*history, callerCallsign, kind, onlyKeptKind) : std::nullopt;
    exchange += kept ? *kept : drawn;
  }
  return exchange;
}

std::vector<ExchangeFieldKind> ExchangeManager::typedKindsOf(std::string_view callerCallsign) const {
  std::vector<ExchangeFieldKind> kinds;
  // A null choice leaves the list empty, and generateExchange then returns an empty string.
  if (const auto* choice = _definition.exchangeOf(callerCallsign, _dxccManager)) {
    for (const auto kind : choice->fields) {
      if (isTyped(kind)) kinds.push_back(kind);
    }
  }
  return kinds;
}

std::string ExchangeManager::processExchange(std::string_view text, std::string_view callerCallsign) const {
  // Blanks around a value are not part of it, wherever the operator's Space put them.
  const auto values = splitWords(text);
  // Where the caller's fields are known, a value is cleaned as its kind is written: a check is always
  // two digits, as the sponsor logs it.
  std::vector<ExchangeFieldKind> kinds = typedKindsOf(callerCallsign);
  // When the counts differ, a word's position no longer tells its kind. Clearing the list turns
  // off the check rule, and the words only lose their leading zeros.
  if (kinds.size() != values.size()) kinds.clear();
  std::string processed;
  for (std::size_t at = 0; at < values.size(); ++at) {
    if (!processed.empty()) processed += ' ';
    const std::string_view value = withoutLeadingZeros(values[at]);
    // The zeros are already stripped here, so a check typed "07" arrives as "7" and gets its zero
    // back; "7" and "007" also end as "07".
    if (!kinds.empty() && kinds[at] == ExchangeFieldKind::check && value.size() == 1 && isDigit(value.front())) {
      processed += '0';
    }
    processed += value;
  }
  return processed;
}

}  // namespace voxtrel::contest_type
