// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::training {
namespace {

// Checks that a missing identifier falls back to run mode and standard difficulty while known
// identifiers give their own enumerator, and pins one label and two parameter values, so that a
// change to either number fails here.
TEST(TrainingParametersTest, ModesAndDifficultiesByIdentifier) {
  EXPECT_EQ(trainingModeFromId("Run"), TrainingMode::run);
  EXPECT_EQ(trainingModeFromId(std::nullopt), TrainingMode::run);
  EXPECT_EQ(trainingModeFromId("pileup"), TrainingMode::pileup);
  EXPECT_EQ(label(TrainingMode::searchAndPounce), "S&P");
  EXPECT_EQ(trainingDifficultyFromId(std::nullopt), TrainingDifficulty::standard);
  EXPECT_EQ(trainingDifficultyFromId("advanced"), TrainingDifficulty::advanced);
  EXPECT_EQ(parameters(TrainingDifficulty::advanced).pileupStaggerSamples, 3600);
  EXPECT_EQ(parameters(TrainingDifficulty::standard).speechSpeedFactor, 1.08);
}

}  // namespace
}  // namespace voxtrel::training
