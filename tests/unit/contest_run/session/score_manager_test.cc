/*
 * Feeds logged QSOs to the score manager under CQ-WPX rules and compares its two totals: the raw
 * score, which takes the log as written, and the verified score, which weighs each entry against
 * the true call and exchange. The totals are read straight from the manager, or from its streams
 * once the loop has run. Each QSO is scored against the rows already logged, so the order of
 * adding matters.
 */
#include "contest_run/session/score_manager.h"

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
  // The row joins the log before it is scored, so the manager is given a list that already
  // includes the new QSO. The reference to `rows.back()` holds only until a later `push_back`
  // moves the storage.
  void add(db::QsoTableData row) {
    rows.push_back(std::move(row));
    manager.addQso(rows, rows.back());
  }

  contest_type::ScoreCalculator calculator{contest_type::ContestRegistry::byId("CQ-WPX"),
                                           voxtrel::testing::loadedDxcc(), "DL1ABC"};
  ScoreManager manager{calculator};
  std::vector<db::QsoTableData> rows;
};

// One good QSO, two wrong exchanges, then a busted call: the bust costs the verified score twice what it
// added to the raw score, counted from the verified score, never raising it.
TEST_F(ScoreManagerTest, ABustedCallLowersTheVerifiedScoreByTwiceItsGain) {
  add(qso(1, "K1ABC", "K1ABC", "1", "1"));
  add(qso(2, "JA1AAA", "JA1AAA", "7", "8"));
  add(qso(3, "VK2CC", "VK2CC", "9", "19"));
  const auto before = manager.verifiedScore();
  const auto rawBefore = manager.rawScore();
  // Three QSOs are in the log, but the two with a wrong exchange do not count as verified.
  EXPECT_EQ(before.qsos, 1);
  add(qso(4, "G4BBC", "G4BBB", "5", "5"));
  // The gain is taken as a difference of raw totals because in CQ-WPX a QSO can add a multiplier
  // as well as points, so its own points alone would not give it.
  const std::int64_t gain = manager.rawScore().score - rawBefore.score;
  ASSERT_GT(gain, 0);
  // If the bust raised the raw score by 6, the verified score must fall by 12.
  EXPECT_EQ(manager.verifiedScore().score, before.score - 2 * gain);
  // The penalty comes off the score alone; the verified QSO and multiplier counts stay as they
  // were.
  EXPECT_EQ(manager.verifiedScore().qsos, before.qsos);
  EXPECT_EQ(manager.verifiedScore().multipliers, before.multipliers);
}

TEST_F(ScoreManagerTest, ADuplicateChangesNeitherScoreAndBothAreAlwaysPosted) {
  std::vector<contest_type::ScoreData> raw, verified;
  auto rawHeard = manager.rawScoreStream().listen([&](const contest_type::ScoreData& s) { raw.push_back(s); });
  auto verifiedHeard =
      manager.verifiedScoreStream().listen([&](const contest_type::ScoreData& s) { verified.push_back(s); });
  add(qso(1, "K1ABC", "K1ABC", "1", "1"));
  // A duplicate is found by the logged call, whatever its case. The true call differs here, yet no
  // penalty for a busted call is taken either.
  add(qso(2, "k1abc", "K1XYZ", "2", "2"));
  loop.runUntilIdle();
  // Two posts each, although the second carries the same values as the first: an unchanged score
  // is still sent.
  ASSERT_EQ(raw.size(), 2U);
  ASSERT_EQ(verified.size(), 2U);
  EXPECT_EQ(raw[0], raw[1]);
  EXPECT_EQ(verified[0], verified[1]);
}

}  // namespace
}  // namespace voxtrel::contest_run
