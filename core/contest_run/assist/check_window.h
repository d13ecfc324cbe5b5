// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "callsign/check_partial.h"

namespace voxtrel::contest_run {

// One call the check window shows.
struct CheckWindowEntry {
  std::string call;
  // One character away from what is typed (N+1), rather than holding it.
  bool oneAway = false;
  // Worked already in this run.
  bool dupe = false;

  bool operator==(const CheckWindowEntry&) const = default;
};

// What the check window shows for what is typed in the Call field.
struct CheckWindow {
  // The calls worked in this run that hold what is typed, then the list's calls that hold it (best first),
  // then the calls one character away; each once.
  std::vector<CheckWindowEntry> entries;
  // Two characters or more typed, and nothing holds them nor is one away: "if the call is not in the
  // check window, double-check it".
  bool unique = false;

  // What a screen reader says of it: "Unique", "3 calls, first K1ABC", or nothing below two characters.
  [[nodiscard]] std::string spoken() const;
  bool operator==(const CheckWindow&) const = default;
};

// The check window for `typed` ('?' for any character), from the run's check list and the calls worked
// so far (indexed as the list is, once per logged QSO rather than at each keystroke); at most `most` entries.
[[nodiscard]] CheckWindow checkWindowFor(const callsign::CheckPartial& list, std::string_view typed,
                                         const callsign::CheckPartial& worked, std::size_t most);

}  // namespace voxtrel::contest_run
