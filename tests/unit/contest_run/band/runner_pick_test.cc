// SPDX-License-Identifier: GPL-3.0-or-later
// Whom a runner comes back to: the caller heard best for his loudness, his timing and his luck.
#include "contest_run/band/runner_pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace voxtrel::contest_run {
namespace {

TEST(RunnerPick, TheRunnerComesBackToTheCallerHeardBestAndHearsOnlyPartOfAClosestCall) {
  Pcg32 random(9);
  for (int round = 0; round < 500; ++round) {
    const std::vector<PileupCall> calling{
        {"DL1ABC", -6.0 * (round % 4), round % 3 == 0}, {"K1AA", -3.0, false}, {"JA1BB", -12.0, round % 5 == 0}};
    const RunnerPick pick = pickCaller(calling, random);
    ASSERT_EQ(pick.weights.size(), calling.size());
    for (std::size_t k = 0; k < calling.size(); ++k) {
      // Each weight is the caller's loudness, less for calling over the runner, within his luck.
      const double heard =
          std::pow(10.0, calling[k].loudnessDb / 20.0) * (calling[k].overTheRunner ? kOverTheRunner : 1.0);
      EXPECT_GE(pick.weights[k], heard * kLeastLuck - 1e-12);
      EXPECT_LE(pick.weights[k], heard * kMostLuck + 1e-12);
    }
    EXPECT_EQ(pick.weights[pick.picked], *std::ranges::max_element(pick.weights));
    std::vector<double> others = pick.weights;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(pick.picked));
    EXPECT_EQ(pick.partial, pick.weights[pick.picked] < kClearMargin * *std::ranges::max_element(others));
  }
}

TEST(RunnerPick, ALouderCallerIsPickedMoreOftenAndACallOverTheRunnerSeldom) {
  // The operator against one other station as loud as he is at first, then louder, then calling over.
  const auto share = [](double operatorDb, bool over) {
    Pcg32 random(21);
    int picked = 0;
    for (int k = 0; k < 2000; ++k) {
      if (pickCaller({{"DL1ABC", operatorDb, over}, {"K1AA", -6.0, false}}, random).picked == 0) ++picked;
    }
    return picked / 2000.0;
  };
  EXPECT_NEAR(share(-6.0, false), 0.5, 0.05);
  EXPECT_GT(share(0.0, false), 0.8);
  EXPECT_LT(share(-6.0, true), 0.05);
  // A lone caller is always the one, clearly.
  Pcg32 random(3);
  const RunnerPick alone = pickCaller({{"DL1ABC", -20.0, true}}, random);
  EXPECT_EQ(alone.picked, 0U);
  EXPECT_FALSE(alone.partial);
}

}  // namespace
}  // namespace voxtrel::contest_run
