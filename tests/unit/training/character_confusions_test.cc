// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/character_confusions.h"

#include <gtest/gtest.h>

namespace voxtrel::training {
namespace {

// Checks how a true text and the typed one are aligned into confusions, how one run's rows are
// counted, and how a history of runs is grouped. A Confusion carries the true character, the typed
// one and a count, and an empty side marks a character missed or added. Lists are compared element
// by element, so their order is part of each expectation.
TEST(CharacterConfusionsTest, AnAlignmentCountsEachSlipOnce) {
  struct Case {
    const char* truth;
    const char* typed;
    std::vector<Confusion> miscopied;
  };
  const std::vector<Case> cases{
      {"K1ABC", "K1ABC", {}},
      {"K1ABC", "K1ABD", {{"C", "D", 1}}},
      {"DL5XY", "DL9XY", {{"5", "9", 1}}},
      // A missing character is one slip, not a run of substitutions behind it.
      {"JA1XYZ", "J1XYZ", {{"A", "", 1}}},
      {"KP4AB", "K4AB", {{"P", "", 1}}},
      // And so is an extra one.
      {"W1AW", "W1AAW", {{"", "A", 1}}},
      {"9A2B", "9A2BB", {{"", "B", 1}}},
      {"", "K1", {{"", "K", 1}, {"", "1", 1}}},
      {"59", "", {{"5", "", 1}, {"9", "", 1}}},
      {"G4ABC", "G4AVD", {{"B", "V", 1}, {"C", "D", 1}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(miscopiedCharacters(c.truth, c.typed), c.miscopied) << c.truth << " as " << c.typed;
}

TEST(CharacterConfusionsTest, ARunsConfusionsAreCountedMostFrequentFirst) {
  const std::vector<db::QsoTableData> rows{
      {.callsign = "K1ABD", .callsignCorrect = "K1ABC", .exchange = "14", .exchangeCorrect = "14"},
      {.callsign = "W2XD", .callsignCorrect = "W2XC", .exchange = "5", .exchangeCorrect = "9"},
      {.callsign = "JA1XYZ", .callsignCorrect = "JA1XYZ", .exchange = "0", .exchangeCorrect = "09"},
  };
  const auto counted = countConfusions(rows);
  // C typed as D in two calls adds up to 2. The two slips seen once tie, and the missed 9 stands
  // before 9 typed as 5 although its row comes later, so ties do not follow the order of the rows.
  ASSERT_EQ(counted.size(), 3U);
  EXPECT_EQ(counted[0], (Confusion{"C", "D", 2}));
  EXPECT_EQ(counted[1], (Confusion{"9", "", 1}));
  EXPECT_EQ(counted[2], (Confusion{"9", "5", 1}));
}

// Summed over the history: the same slip in two runs counts twice, each region and difficulty apart.
TEST(CharacterConfusionsTest, TheHistorysConfusionsAreSplitByRegionAndDifficulty) {
  const auto regionOf = [](const std::string& call) { return call.starts_with("J") ? "Japan" : "North America"; };
  const db::QsoTableData japan{
      .callsign = "JA1ABD", .callsignCorrect = "JA1ABC", .exchange = "1", .exchangeCorrect = "1"};
  const db::QsoTableData states{.callsign = "K1AB", .callsignCorrect = "K1AB", .exchange = "5", .exchangeCorrect = "9"};
  // Japan's slip falls twice under advanced and once under beginner, which makes groups of 2 and
  // 1. The States' row adds its 9 typed as 5 once.
  const std::vector<RunLog> runs{{"advanced", {japan, states}}, {"advanced", {japan}}, {"beginner", {japan}}};
  const std::vector<ConfusionGroup> expected{
      {.region = "Japan", .difficultyId = "advanced", .miscopied = 2, .confusions = {{"C", "D", 2}}},
      {.region = "Japan", .difficultyId = "beginner", .miscopied = 1, .confusions = {{"C", "D", 1}}},
      {.region = "North America", .difficultyId = "advanced", .miscopied = 1, .confusions = {{"9", "5", 1}}},
  };
  EXPECT_EQ(confusionsByRegionAndDifficulty(runs, regionOf), expected);
}

}  // namespace
}  // namespace voxtrel::training
