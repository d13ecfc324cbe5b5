// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "contest_run/verify/run_file.h"

namespace voxtrel::contest_run {

// How quickly a person answers a caller: his Enter once the caller's last word has ended. A person who has
// typed the call while it came still needs a reaction to the end of it, about 200 ms at the quickest; a
// robot that hears first and types after needs its reaction and its typing, and one faster than a person
// at both comes back sooner, time after time. The middle answer of the run (its median) is what counts, so
// that a lucky Enter or two does not.
struct PersonPace {
  // No person's median answer over a run is quicker.
  static constexpr std::int64_t kQuickestMedianMs = 200;
  // An Enter this long after the last word ended answers something else: it is not counted.
  static constexpr std::int64_t kLongestAnswerMs = 3000;
  // Fewer answers than these say nothing of a run.
  static constexpr std::size_t kFewestAnswers = 10;
};

// "faster than a person: …" for a run whose median answer is quicker than a person's; none otherwise.
[[nodiscard]] std::optional<std::string> paceProblem(const RunFile& file);

}  // namespace voxtrel::contest_run
