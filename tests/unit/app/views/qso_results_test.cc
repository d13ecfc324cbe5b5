// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/views/qso_results.h"

#include <gtest/gtest.h>

namespace voxtrel::app {
namespace {

db::QsoTableData row(std::int64_t id, std::int64_t seconds, const char* call, const char* trueCall,
                     const char* exchange, const char* trueExchange) {
  return {.id = id,
          .utcInSeconds = seconds,
          .runId = "run",
          .callsign = call,
          .callsignCorrect = trueCall,
          .exchange = exchange,
          .exchangeCorrect = trueExchange};
}

TEST(QsoResultsTest, MarksWhatWasCopiedWrongAndTheDuplicates) {
  const std::vector<db::QsoTableData> rows{
      row(1, 65, "K1ABC", "K1ABC", "001", "001"),   // right
      row(2, 80, "DL1XY", "DL1XYZ", "002", "002"),  // busted call
      row(3, 95, "JA1AA", "JA1AA", "004", "003"),   // wrong exchange
      row(4, 99, "k1abc", "K1ABC", "005", "005"),   // the same call again, and not upper-case as it was true
      row(5, 120, "G4AB", "G4CD", "9", "7"),        // both wrong
  };
  // The run started at 23:59:30 UTC and some seconds: its QSOs are timed in whole seconds from there.
  const UtcTime started = std::chrono::sys_days(std::chrono::March / 1 / 2026) + std::chrono::hours(23) +
                          std::chrono::minutes(59) + std::chrono::milliseconds(30'700);
  const auto results = qsoResultsFromRecords(rows, {.runStartedAt = started});
  ASSERT_EQ(results.size(), rows.size());
  EXPECT_EQ(results[0], (QsoResult{.call = {"K1ABC", true}, .exchange = {"001", true}, .time = "00:00:35"}));
  EXPECT_EQ(results[1].call, (QsoResultField{"DL1XY", false}));
  EXPECT_EQ(results[1].corrections, "DL1XYZ");
  EXPECT_EQ(results[2].exchange, (QsoResultField{"004", false}));
  EXPECT_EQ(results[2].corrections, "003");
  EXPECT_EQ(results[3].corrections, "DUPE K1ABC");
  EXPECT_EQ(results[4].corrections, "G4CD 7");
  EXPECT_EQ(results[4].time, "00:01:30");
  for (const auto& result : results) EXPECT_EQ(result.rst, "59");
  // A contest without a signal report shows none.
  for (const auto& result : qsoResultsFromRecords(rows, {.runStartedAt = started, .sendsReport = false})) {
    EXPECT_EQ(result.rst, "");
  }
}

}  // namespace
}  // namespace voxtrel::app
