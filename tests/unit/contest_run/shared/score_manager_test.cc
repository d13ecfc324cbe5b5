// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/score_manager.h"

#include <gtest/gtest.h>

#include "contest_type/contest_registry.h"
#include "contest_type/score_calculator.h"
#include "support/loaded_dxcc.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

db::QsoTableData qso(std::int64_t id, const std::string& logged, const std::string& truth, const std::string& exchange,
                     const std::string& trueExchange) {
  return db::QsoTableData{.id = id,
                          .runId = "run",
                          .stationCallsign = "DL1ABC",
                          .callsign = logged,
                          .callsignCorrect = truth,
                          .exchange = exchange,
                          .exchangeCorrect = trueExchange};
}

class ScoreManagerTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  void add(db::QsoTableData row) {
    rows.push_back(std::move(row));
    manager.addQso(rows);
  }

  contest_type::ScoreCalculator calculator{contest_type::ContestRegistry::byId("CQ-WPX"),
                                           voxtrel::testing::loadedDxcc(), "DL1ABC"};
  ScoreManager manager{calculator};
  std::vector<db::QsoTableData> rows;
};

// After every QSO, the verified score is the log check's score of the log so far: a busted call costs
// twice its points at once, and a multiplier first worked with a busted exchange counts from the right QSO.
TEST_F(ScoreManagerTest, TheVerifiedScoreIsAlwaysTheCheckedScoreOfTheLogSoFar) {
  const db::QsoTableData log[] = {qso(1, "K1ABC", "K1ABC", "1", "1"), qso(2, "JA1AAA", "JA1AAA", "7", "8"),
                                  qso(3, "VK2CC", "VK2CC", "9", "19"), qso(4, "G4BBC", "G4BBB", "5", "5"),
                                  qso(5, "JA1ZZZ", "JA1ZZZ", "3", "3")};
  for (const auto& row : log) {
    add(row);
    EXPECT_EQ(manager.verifiedScore(), calculator.calculateCheckedScore(rows)) << row.callsign;
    EXPECT_EQ(manager.rawScore(), calculator.calculateScore(rows)) << row.callsign;
  }
  // K1 and JA1 right, 3 points each; the bust of G4BBB in Europe costs twice its 1 point.
  EXPECT_EQ(manager.verifiedScore(), (contest_type::ScoreData{2, 2, 2 * (3 + 3 - 2)}));
}

TEST_F(ScoreManagerTest, ADuplicateChangesNeitherScoreAndBothAreAlwaysPosted) {
  std::vector<contest_type::ScoreData> raw, verified;
  auto rawHeard = manager.rawScoreStream().listen([&](const contest_type::ScoreData& s) { raw.push_back(s); });
  auto verifiedHeard =
      manager.verifiedScoreStream().listen([&](const contest_type::ScoreData& s) { verified.push_back(s); });
  add(qso(1, "K1ABC", "K1ABC", "1", "1"));
  add(qso(2, "k1abc", "K1XYZ", "2", "2"));
  loop.runUntilIdle();
  ASSERT_EQ(raw.size(), 2U);
  ASSERT_EQ(verified.size(), 2U);
  EXPECT_EQ(raw[0], raw[1]);
  EXPECT_EQ(verified[0], verified[1]);
}

}  // namespace
}  // namespace voxtrel::contest_run
