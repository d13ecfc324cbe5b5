// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/log_check.h"

#include <gtest/gtest.h>

namespace voxtrel::training {
namespace {

// Checks the verdict each logged QSO gets against what the caller really sent, and which region a
// run's operator copied worst. Rows built here go through checkLog, while the region test sets its
// verdicts by hand, so the two can fail independently.
db::QsoTableData logged(std::int64_t id, const char* call, const char* trueCall, const char* exchange,
                        const char* trueExchange) {
  return {.id = id,
          .utcInSeconds = id * 10,
          .runId = "run",
          .callsign = call,
          .callsignCorrect = trueCall,
          .exchange = exchange,
          .exchangeCorrect = trueExchange};
}

TEST(LogCheckTest, EachQsoGetsTheCheckersVerdict) {
  // One wrong character in JA1ABD and two missing ones in G4AB both leave a busted call, but W9ZZZ
  // is too far from VK2AB and counts as not in the log. The last row is copied without a slip and
  // is still a duplicate, because row 1 already has K1ABC.
  const std::vector<db::QsoTableData> rows{
      logged(1, "K1ABC", "K1ABC", "14", "14"),   logged(2, "DL1XYZ", "DL1XYZ", "15", "14"),
      logged(3, "JA1ABD", "JA1ABC", "25", "25"), logged(4, "G4AB", "G4ABCD", "14", "14"),
      logged(5, "W9ZZZ", "VK2AB", "30", "30"),   logged(6, "K1ABC", "K1ABC", "14", "14"),
  };
  const std::vector<QsoVerdict> expected{QsoVerdict::correct,    QsoVerdict::bustedExchange, QsoVerdict::bustedCall,
                                         QsoVerdict::bustedCall, QsoVerdict::notInLog,       QsoVerdict::duplicate};
  const auto checked = checkLog(rows);
  ASSERT_EQ(checked.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(checked[i].result, expected[i]) << rows[i].callsign << ": " << id(checked[i].result);
    EXPECT_EQ(checked[i].call, rows[i].callsign);
    EXPECT_EQ(checked[i].trueCall, rows[i].callsignCorrect);
    EXPECT_EQ(checked[i].trueExchange, rows[i].exchangeCorrect);
    EXPECT_EQ(checked[i].elapsedMs, rows[i].utcInSeconds * 1000);
  }
  EXPECT_EQ(id(QsoVerdict::notInLog), "not-in-log");
}

TEST(LogCheckTest, TheHardestRegionHasTheMostCallersMiscopied) {
  const auto regionOf = [](const std::string& call) { return call.starts_with("J") ? "Japan" : "North America"; };
  const auto qso = [](const char* trueCall, QsoVerdict result) {
    return CheckedQso{.call = trueCall, .trueCall = trueCall, .result = result};
  };
  // With nobody miscopied there is no hardest region, rather than one with 0 wrong.
  EXPECT_FALSE(hardestRegion({qso("JA1A", QsoVerdict::correct), qso("K1A", QsoVerdict::correct)}, regionOf));
  // A QSO not in the log counts as wrong, as a busted one does. The duplicate JA3C is left out of
  // the worked count: with it Japan would stand at two of four, level with North America.
  const std::vector<CheckedQso> run{qso("JA1A", QsoVerdict::bustedCall),     qso("JA2B", QsoVerdict::correct),
                                    qso("K1A", QsoVerdict::bustedExchange),  qso("K2B", QsoVerdict::notInLog),
                                    qso("K3C", QsoVerdict::correct),         qso("K4D", QsoVerdict::correct),
                                    qso("JA3C", QsoVerdict::bustedExchange), qso("JA3C", QsoVerdict::duplicate)};
  // Two wrong each; Japan's two of three weigh more than the States' two of four.
  EXPECT_EQ(hardestRegion(run, regionOf), (HardestRegion{.region = "Japan", .wrong = 2, .worked = 3}));
}

}  // namespace
}  // namespace voxtrel::training
