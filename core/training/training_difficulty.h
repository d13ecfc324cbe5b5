// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace voxtrel::training {

// How hard callers are to copy.
enum class TrainingDifficulty { beginner, standard, advanced };

struct TrainingDifficultyInfo {
  TrainingDifficulty value;
  std::string_view id;
  std::string_view label;
  double speechSpeedFactor;  // resampling ratio of caller speech
  double noiseBedVolume;     // engine volume of the noise bed
  double noiseBedCrashRate;  // static crashes per second
  double voiceNoiseAmount;
  double fadingDepth;
  double fadingRateHz;
  int extraPileupCallers;
  int pileupStaggerSamples;  // at 24,000 samples per second
};

constexpr std::array<TrainingDifficultyInfo, 3> kTrainingDifficulties{{
    {TrainingDifficulty::beginner, "beginner", "Beginner", 1.0, 0.06, 0.0, 0.0, 0.0, 0.0, 0, 7200},
    {TrainingDifficulty::standard, "standard", "Standard", 1.08, 0.22, 0.3, 0.04, 0.1, 0.5, 1, 7200},
    {TrainingDifficulty::advanced, "advanced", "Advanced", 1.18, 0.55, 0.7, 0.1, 0.22, 1.0, 2, 3600},
}};

constexpr const TrainingDifficultyInfo& parameters(TrainingDifficulty difficulty) {
  return kTrainingDifficulties[static_cast<int>(difficulty)];
}
constexpr std::string_view id(TrainingDifficulty difficulty) { return parameters(difficulty).id; }
constexpr std::string_view label(TrainingDifficulty difficulty) { return parameters(difficulty).label; }

// The difficulty with exactly this identifier; standard for anything else, absent included.
constexpr TrainingDifficulty trainingDifficultyFromId(std::optional<std::string_view> difficultyId) {
  for (const auto& info : kTrainingDifficulties) {
    if (difficultyId && info.id == *difficultyId) return info.value;
  }
  return TrainingDifficulty::standard;
}

}  // namespace voxtrel::training
