// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/runner_pick.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::contest_run {

// With nobody calling, `picked` is 0 with no weight behind it, so check for an empty list before
// using it as an index.
RunnerPick pickCaller(const std::vector<PileupCall>& calling, Pcg32& random) {
  RunnerPick pick;
  for (const auto& caller : calling) {
    // Decibels become an amplitude factor: 20 dB louder counts ten times as much.
    const double heard = std::pow(10.0, caller.loudnessDb / 20.0) * (caller.overTheRunner ? kOverTheRunner : 1.0);
    pick.weights.push_back(heard * random.nextBetween(kLeastLuck, kMostLuck));
  }
  const auto best = std::ranges::max_element(pick.weights);
  pick.picked = static_cast<std::size_t>(best - pick.weights.begin());
  double next = 0.0;
  for (std::size_t k = 0; k < pick.weights.size(); ++k) {
    if (k != pick.picked) next = std::max(next, pick.weights[k]);
  }
  // A lone caller leaves `next` at 0 and is never partial. That test must come first, as `best`
  // may not be read when the list is empty.
  pick.partial = next > 0.0 && *best < kClearMargin * next;
  return pick;
}

std::string_view name(PickHappening::Outcome outcome) {
  switch (outcome) {
    case PickHappening::Outcome::operatorPicked:
      return "operator";
    case PickHappening::Outcome::partial:
      return "partial";
    case PickHappening::Outcome::other:
      return "other";
    case PickHappening::Outcome::unheard:
      return "unheard";
  }
  return "unheard";
}

}  // namespace voxtrel::contest_run
