// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/assist/pre_fill.h"

#include <algorithm>
#include <vector>

#include "common/text_parsing.h"
#include "contest_type/call_history_values.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {

namespace {

using contest_type::ExchangeFieldKind;

// What the operator types himself in a pre-fill: the QSO's serial number, which no history can know.
bool staysEmpty(ExchangeFieldKind kind) { return kind == ExchangeFieldKind::serial; }

}  // namespace

std::optional<std::string> PreFill::of(std::string_view call) const {
  const auto kinds = _setup.contestType->exchangeManager().typedKindsOf(call);
  const auto kept = std::ranges::count_if(kinds, contest_type::isKeptInCallHistory);
  // At least one field must be kept in a call history, and the others may only be serials;
  // otherwise there is nothing useful to fill in.
  if (kept == 0 || !std::ranges::all_of(kinds, [](ExchangeFieldKind kind) {
        return contest_type::isKeptInCallHistory(kind) || staysEmpty(kind);
      }))
    return std::nullopt;
  std::vector<std::string> values;
  if (_setup.callHistory) {
    for (const auto kind : kinds) {
      if (staysEmpty(kind)) {
        values.emplace_back();
        continue;
      }
      const auto known = contest_type::callHistoryValue(*_setup.callHistory, call, kind, kept == 1);
      // One unknown value gives up the history for the whole exchange. The list stays shorter than
      // `kinds`, which leads to the fallback below, so the two sources are not mixed.
      if (!known) break;
      values.push_back(*known);
    }
  }
  if (values.size() != kinds.size()) {
    values.clear();
    const auto sent = _sent.find(call);
    if (sent == _sent.end()) return std::nullopt;
    for (const auto value : splitWords(sent->second)) values.emplace_back(value);
    // Words are matched to fields by position alone, so a different count cannot be assigned.
    if (values.size() != kinds.size()) return std::nullopt;
  }
  std::string filled;
  for (std::size_t at = 0; at < kinds.size(); ++at) {
    if (at > 0) filled += ' ';
    // The blank is already added, so a leading serial leaves " A 12 VA" with its place open.
    if (staysEmpty(kinds[at])) continue;
    // A fresh source for each call and place makes the outcome independent of how often, or in
    // what order, calls are looked up.
    SessionRandom random(
        SessionRandom::_derive(_setup.questionSeed, "pre-fill:" + std::string(call) + ":" + std::to_string(at)));
    std::string value = values[at];
    // The draw is below 1 and may be 0, so a share of 0 changes nothing and a share of 1 tries
    // every value. Where no mistaken value is offered, the true one stays.
    if (random.nextAudio() < _setup.wrongShare) {
      if (auto wrong = contest_type::mistakenValue(kinds[at], value, call, random, _setup.dxcc)) value = *wrong;
    }
    filled += value;
  }
  return filled;
}

std::optional<std::size_t> emptyPlaceIn(std::string_view filled) {
  std::size_t offset = 0;
  for (const auto place : splitText(filled, ' ')) {
    if (place.empty()) return offset;
    // The extra 1 is the blank after the place: " A 12 VA" gives 0, and "A  12" gives 2.
    offset += place.size() + 1;
  }
  return std::nullopt;
}

}  // namespace voxtrel::contest_run
