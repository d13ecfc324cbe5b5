// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/assist/check_window.h"

#include <algorithm>

#include "common/normalize_callsign.h"

namespace voxtrel::contest_run {

// Gathers the calls to show for what is typed and puts the result into words. `checkWindowFor`
// normalizes the typed text, then passes the worked calls and the list's calls through one helper
// that drops repeats and stops at the limit. `spoken` reads only the finished window.
std::string CheckWindow::spoken() const {
  if (unique) return "Unique";
  if (entries.empty()) return {};
  const std::size_t count = entries.size();
  return std::to_string(count) + (count == 1 ? " call, " : " calls, ") + "first " + entries.front().call;
}

CheckWindow checkWindowFor(const callsign::CheckPartial& list, std::string_view typed,
                           const callsign::CheckPartial& worked, std::size_t most) {
  const std::string pattern = normalizeCallsign(typed);
  CheckWindow view;
  if (pattern.size() < 2) return view;
  auto add = [&](const std::string& call, bool oneAway) {
    if (view.entries.size() >= most) return;
    // The first entry for a call wins, so one found by `matches` is not marked as one away later.
    if (std::ranges::any_of(view.entries, [&](const CheckWindowEntry& entry) { return entry.call == call; })) return;
    view.entries.push_back({.call = call, .oneAway = oneAway, .dupe = worked.contains(call)});
  };
  for (const auto& call : worked.matches(pattern, most)) add(call, false);
  for (const auto& call : list.matches(pattern, most)) add(call, false);
  // A whole call typed: the calls it might have been.
  if (pattern.find('?') == std::string::npos) {
    for (const auto& call : worked.oneAway(pattern, most)) add(call, true);
    for (const auto& call : list.oneAway(pattern, most)) add(call, true);
  }
  // A pattern with '?' skips the one-away search, so it is unique as soon as `matches` finds
  // nothing.
  view.unique = view.entries.empty();
  return view;
}

}  // namespace voxtrel::contest_run
