// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/check_partial.h"

#include <algorithm>
#include <optional>

#include "common/normalize_callsign.h"

namespace voxtrel::callsign {
namespace {

// Answers lookups in a fixed list of calls through two indexes built once by the constructor. One
// lists the calls holding each pair of adjacent characters and narrows what matches must scan; the
// other lists the calls of each length and does the same for oneAway. Both store positions in the
// sorted `_calls`, so comparing positions compares calls alphabetically, and the list must not
// change after construction. Typed text is normalized like the list before it is compared.
std::uint16_t pairKey(char first, char second) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
}

// Where `pattern` first stands in `call`, '?' matching any character; none where it does not.
std::optional<std::size_t> firstPlace(std::string_view call, std::string_view pattern) {
  if (pattern.size() > call.size()) return std::nullopt;
  // The first fit wins, since matches ranks by it: "1A" in "K1A1A" stands at 1, not 3.
  for (std::size_t at = 0; at + pattern.size() <= call.size(); ++at) {
    bool holds = true;
    for (std::size_t k = 0; k < pattern.size() && holds; ++k) holds = pattern[k] == '?' || pattern[k] == call[at + k];
    if (holds) return at;
  }
  return std::nullopt;
}

// One character changed, added or left out.
bool isOneAway(std::string_view a, std::string_view b) {
  // With the shorter text in `a`, an added and a left-out character become the same case.
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t k = 0;
  while (k < a.size() && a[k] == b[k]) ++k;
  // Of equal length, the texts must agree after the first difference; identical ones have none and
  // do not count, so a call is not its own neighbour.
  if (a.size() == b.size()) return k < a.size() && a.substr(k + 1) == b.substr(k + 1);
  // Skipping the longer text's extra character must make the rest agree: "K1A" and "K1BA" part at
  // 2, and both go on with "A".
  return a.substr(k) == b.substr(k + 1);
}

}  // namespace

CheckPartial::CheckPartial(std::vector<std::string> calls) {
  for (auto& call : calls) call = normalizeCallsign(call);
  // Normalizing comes first, as it can make entries equal; sorting then brings equals together for
  // unique and gives the order binary_search needs.
  std::ranges::sort(calls);
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  std::erase_if(calls, [](const std::string& call) { return call.empty(); });
  _calls = std::move(calls);
  for (std::uint32_t index = 0; index < _calls.size(); ++index) {
    const std::string& call = _calls[index];
    if (_byLength.size() <= call.size()) _byLength.resize(call.size() + 1);
    _byLength[call.size()].push_back(index);
    for (std::size_t k = 0; k + 1 < call.size(); ++k) {
      auto& holding = _byPair[pairKey(call[k], call[k + 1])];
      // A call that holds a pair twice is listed once.
      if (holding.empty() || holding.back() != index) holding.push_back(index);
    }
  }
}

std::vector<std::string> CheckPartial::matches(std::string_view partial, std::size_t most) const {
  const std::string pattern = normalizeCallsign(partial);
  if (pattern.size() < 2) return {};
  // Only the calls holding the pattern's rarest known pair can hold the pattern.
  const std::vector<std::uint32_t>* candidates = nullptr;
  for (std::size_t k = 0; k + 1 < pattern.size(); ++k) {
    if (pattern[k] == '?' || pattern[k + 1] == '?') continue;
    const auto found = _byPair.find(pairKey(pattern[k], pattern[k + 1]));
    // A pair that no call holds settles it: no call can hold the whole pattern.
    if (found == _byPair.end()) return {};
    if (candidates == nullptr || found->second.size() < candidates->size()) candidates = &found->second;
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> found;
  const auto consider = [&](std::uint32_t index) {
    if (const auto place = firstPlace(_calls[index], pattern)) found.emplace_back(*place, index);
  };
  if (candidates != nullptr) {
    for (const std::uint32_t index : *candidates) consider(index);
  } else {
    // A pattern such as "K?1" has no pair free of '?', so the whole list is scanned.
    for (std::uint32_t index = 0; index < _calls.size(); ++index) consider(index);
  }
  // By place, then alphabetically: the index order is the alphabetical order.
  const std::size_t kept = std::min(most, found.size());
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end());
  std::vector<std::string> best;
  for (std::size_t k = 0; k < kept; ++k) best.push_back(_calls[found[k].second]);
  return best;
}

std::vector<std::string> CheckPartial::oneAway(std::string_view typed, std::size_t most) const {
  const std::string call = normalizeCallsign(typed);
  if (call.empty()) return {};
  std::vector<std::uint32_t> found;
  // One edit changes the length by at most one, so three lists suffice. A one-character call
  // starts at length 0, which the loop skips.
  for (std::size_t length = call.size() - 1; length <= call.size() + 1; ++length) {
    if (length == 0 || length >= _byLength.size()) continue;
    for (const std::uint32_t index : _byLength[length]) {
      if (isOneAway(_calls[index], call)) found.push_back(index);
    }
  }
  // The positions come grouped by length, so they are sorted before the cut; cutting first would
  // favour short calls over alphabetical order.
  std::ranges::sort(found);
  if (found.size() > most) found.resize(most);
  std::vector<std::string> calls;
  for (const std::uint32_t index : found) calls.push_back(_calls[index]);
  return calls;
}

bool CheckPartial::contains(std::string_view call) const {
  return std::ranges::binary_search(_calls, normalizeCallsign(call));
}

}  // namespace voxtrel::callsign
