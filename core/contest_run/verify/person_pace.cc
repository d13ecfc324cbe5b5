// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/person_pace.h"

#include <algorithm>
#include <vector>

#include "contest_run/shared/operation_event.h"

namespace voxtrel::contest_run {

// Measures each Enter from the latest segment end at or before it and reports a run whose median
// answer is below the limit. Runs without recorded waits, or with too few answers, are not judged.
std::optional<std::string> paceProblem(const RunFile& file) {
  if (!file.settled) return std::nullopt;
  std::vector<std::int64_t> ends;
  for (const auto& mark : *file.settled) {
    if (mark.kind == RunTimeline::Kind::segment) ends.push_back(mark.atMs);
  }
  std::ranges::sort(ends);
  const std::string enter(label(OperationEvent::submit));
  std::vector<std::int64_t> answers;
  for (const auto& input : file.inputs) {
    if (input.command != enter) continue;
    // Finds the first end later than the Enter, so the one before it is the caller's last. With
    // ends at 1,000 and 5,000 ms, an Enter at 5,150 gives 150 ms.
    const auto after = std::ranges::upper_bound(ends, input.atMs);
    if (after == ends.begin()) continue;
    const std::int64_t answer = input.atMs - *std::prev(after);
    if (answer <= PersonPace::kLongestAnswerMs) answers.push_back(answer);
  }
  if (answers.size() < PersonPace::kFewestAnswers) return std::nullopt;
  // For an even count this is the upper middle: the sixth smallest of 10.
  const auto middle = answers.begin() + static_cast<std::ptrdiff_t>(answers.size() / 2);
  std::ranges::nth_element(answers, middle);
  if (*middle >= PersonPace::kQuickestMedianMs) return std::nullopt;
  return "faster than a person: Enter " + std::to_string(*middle) + " ms after a caller's last word (the median of " +
         std::to_string(answers.size()) + "), where a person needs " + std::to_string(PersonPace::kQuickestMedianMs) +
         " ms";
}

}  // namespace voxtrel::contest_run
