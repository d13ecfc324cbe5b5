// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::training {

// What the operator chooses a run to be: its contest, how it is worked, how hard, and the switches of the
// Options card. One value, so that every way of arranging a run (the settings, a replay, a drill, the
// week's challenge, the simulator's command line) and every record of one (the review, the run file) carry
// the same fields; a new switch is added here.
struct RunChoices {
  std::string contestId;
  std::string modeId;
  std::string difficultyId;
  // Heard with on-air sound: a receiver, callers in their own voices, real pile-ups and QRM.
  bool onAirSound = false;
  // Callers speak with the voices of their region.
  bool worldVoices = false;
  // Callers behave like people: a pile-up that stays, gives up, asks, corrects.
  bool lifelikeCallers = false;
  // The whole band: runners on their own frequencies, the operator tuning among them.
  bool wholeBand = false;
  // A check window and pre-filled exchanges (the assisted category).
  bool assisted = false;

  // The mode and the difficulty the ids name (run and standard for an id this version does not know).
  [[nodiscard]] TrainingMode mode() const { return trainingModeFromId(modeId); }
  [[nodiscard]] TrainingDifficulty difficulty() const { return trainingDifficultyFromId(difficultyId); }

  bool operator==(const RunChoices&) const = default;
};

}  // namespace voxtrel::training
