/*
 * Builds a filled-in exchange in two stages: it first finds a full set of true values for the
 * call, then swaps some for mistaken ones. The call history is tried first and the noted stations
 * after it. Each value draws from its own derived random stream, so the answer does not depend on
 * earlier requests.
 */
#include "contest_run/assist/pre_fill.h"

#include <algorithm>
#include <vector>

#include "common/text_parsing.h"
#include "contest_type/call_history_values.h"
#include "training/session_random.h"

namespace voxtrel::contest_run {

std::optional<std::string> PreFill::of(std::string_view call) const {
  const auto kinds = _setup.contestType->exchangeManager().typedKindsOf(call);
  if (kinds.empty() || !std::ranges::all_of(kinds, contest_type::isKeptInCallHistory)) return std::nullopt;
  std::vector<std::string> values;
  if (_setup.callHistory) {
    const bool onlyKeptKind = kinds.size() == 1;
    for (const auto kind : kinds) {
      const auto kept = contest_type::callHistoryValue(*_setup.callHistory, call, kind, onlyKeptKind);
      // Stopping early leaves too few values, which sends the code below to the station's own
      // exchange; the two sources are not mixed.
      if (!kept) break;
      values.push_back(*kept);
    }
  }
  if (values.size() != kinds.size()) {
    values.clear();
    const auto sent = _sent.find(call);
    if (sent == _sent.end()) return std::nullopt;
    for (const auto value : splitWords(sent->second)) values.emplace_back(value);
    // Values are matched to kinds by position, so a differing number of words cannot be used.
    if (values.size() != kinds.size()) return std::nullopt;
  }
  std::string filled;
  for (std::size_t at = 0; at < kinds.size(); ++at) {
    // Call and position both enter the seed, for example "pre-fill:K1ABC:0", so each value is
    // decided separately.
    training::SessionRandom random(training::SessionRandom::_derive(
        _setup.questionSeed, "pre-fill:" + std::string(call) + ":" + std::to_string(at)));
    std::string value = values[at];
    if (random.nextAudio() < _setup.wrongShare) {
      // Where no mistaken value can be made, the right one stays.
      if (auto wrong = contest_type::mistakenValue(kinds[at], value, call, random, _setup.dxcc)) value = *wrong;
    }
    if (!filled.empty()) filled += ' ';
    filled += value;
  }
  return filled;
}

}  // namespace voxtrel::contest_run
