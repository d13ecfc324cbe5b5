// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace voxtrel::training {

// Who calls whom in a run.
enum class TrainingMode { run, searchAndPounce, pileup };

struct TrainingModeInfo {
  TrainingMode value;
  std::string_view id;     // stored
  std::string_view label;  // shown
};

constexpr std::array<TrainingModeInfo, 3> kTrainingModes{{
    {TrainingMode::run, "run", "Run"},
    {TrainingMode::searchAndPounce, "search-and-pounce", "S&P"},
    {TrainingMode::pileup, "pileup", "Pile-up"},
}};

constexpr std::string_view id(TrainingMode mode) { return kTrainingModes[static_cast<int>(mode)].id; }
constexpr std::string_view label(TrainingMode mode) { return kTrainingModes[static_cast<int>(mode)].label; }

// The mode with exactly this identifier; run for anything else, absent included.
constexpr TrainingMode trainingModeFromId(std::optional<std::string_view> modeId) {
  for (const auto& info : kTrainingModes) {
    if (modeId && info.id == *modeId) return info.value;
  }
  return TrainingMode::run;
}

}  // namespace voxtrel::training
