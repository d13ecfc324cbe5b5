// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "training/drill_focus.h"
#include "training/run_choices.h"
#include "training/training_run_metadata.h"

namespace voxtrel::training {

// What a run is to be, handed to the start: its choices and what makes it other than an ordinary run.
// The window's RUN builds one from the settings, a replay, a drill and the week's challenge each build
// theirs, and the simulator its own from the command line.
struct StartRequest {
  RunChoices choices;
  // Seeds to play once, winning over locked ones; without, the settings decide (locked seeds, the clock).
  std::optional<std::int64_t> questionSeed;
  std::optional<std::int64_t> audioSeed;
  // The stored run whose recorded callers this one serves again, in their order.
  std::optional<std::string> replayOf;
  // Callers drawn for this focus.
  std::optional<DrillFocus> drill;
  // The weekly challenge ("2026-W51") it is played as; empty for any other run.
  std::string challenge;

  bool operator==(const StartRequest&) const = default;
};

// The finished run `run` played again: its choices, seeds and drill, and its recorded callers.
[[nodiscard]] StartRequest replayRequest(const TrainingRunMetadata& run);

}  // namespace voxtrel::training
