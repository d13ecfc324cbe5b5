// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "training/training_difficulty.h"

namespace voxtrel::training {

// What an assisted run's helpers get wrong at a difficulty.
struct AssistRates {
  // The share of calls the shipped check list does not hold, as new calls on a real band are not in
  // anyone's list yet.
  double leftOffCheckList;
  // The share of pre-filled values that are wrong, as call histories are now and then.
  double wrongPreFill;
};

[[nodiscard]] constexpr AssistRates assistRates(TrainingDifficulty difficulty) {
  switch (difficulty) {
    case TrainingDifficulty::beginner:
      return {.leftOffCheckList = 0.03, .wrongPreFill = 0.05};
    case TrainingDifficulty::advanced:
      return {.leftOffCheckList = 0.15, .wrongPreFill = 0.15};
    case TrainingDifficulty::standard:
      break;
  }
  return {.leftOffCheckList = 0.08, .wrongPreFill = 0.10};
}

}  // namespace voxtrel::training
