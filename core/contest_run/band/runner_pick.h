// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/session_random.h"

namespace voxtrel::contest_run {

// One station calling a runner, as the runner hears him.
struct PileupCall {
  std::string call;
  // How loud he is at the runner's end, against the loudest station on the band (0 dB).
  double loudnessDb = 0.0;
  // He started calling while the runner was still talking: the runner hears less of him.
  bool overTheRunner = false;
};

// Whom a runner comes back to out of those calling him, and why.
struct RunnerPick {
  // Each caller's chance of being heard: his loudness as a factor, less for a call over the runner, times
  // his luck.
  std::vector<double> weights;
  // The loudest by that weight; he is the one the runner comes back to.
  std::size_t picked = 0;
  // The runner got only part of his call ("the station ending Bravo Charlie") and asks for it again.
  bool partial = false;
};

// How much of a call over the runner's own words he still hears.
inline constexpr double kOverTheRunner = 0.25;
// A winner this close to the next caller was not heard clearly: the runner comes back with a partial.
inline constexpr double kClearMargin = 1.3;
// Luck spreads each caller's weight evenly between these factors.
inline constexpr double kLeastLuck = 0.5;
inline constexpr double kMostLuck = 1.5;

// The runner's pick from `calling` (at least one), one luck draw per caller in order.
[[nodiscard]] RunnerPick pickCaller(const std::vector<PileupCall>& calling, Pcg32& random);

// How a runner answered the operator's call into his pile-up.
struct PickHappening {
  enum class Outcome { operatorPicked, partial, other, unheard };
  std::string runner;
  Outcome outcome = Outcome::unheard;
  // The call he came back to, in full or in part; empty when nobody was heard.
  std::string answered;
  // Those calling him, the operator first, and the rule's weights for each.
  std::vector<PileupCall> calling;
  std::vector<double> weights;
};

[[nodiscard]] std::string_view name(PickHappening::Outcome outcome);

// Its event type in a run's event log.
inline constexpr std::string_view kPickEvent = "pick";

}  // namespace voxtrel::contest_run
