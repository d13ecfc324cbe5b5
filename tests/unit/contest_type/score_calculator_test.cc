// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "contest_type/contest_definition.h"
#include "contest_type/contest_registry.h"
#include "contest_type/score_calculator.h"
#include "support/loaded_dxcc.h"

namespace voxtrel::contest_type {
namespace {
using voxtrel::testing::loadedDxcc;

db::QsoTableData qso(std::int64_t id, std::string callsign, std::string exchange = "5", std::string runId = "r") {
  return db::QsoTableData{.id = id,
                          .runId = std::move(runId),
                          .callsign = callsign,
                          .callsignCorrect = callsign,
                          .exchange = exchange,
                          .exchangeCorrect = exchange};
}

ScoreCalculator calculator(std::string_view contest, std::string station) {
  return ScoreCalculator(ContestRegistry::byId(contest), loadedDxcc(), std::move(station));
}

TEST(ScoreCalculatorTest, EmptyLogScoresNothing) {
  auto wpx = calculator("CQ-WPX", "DL1ABC");
  EXPECT_EQ(wpx.calculateScore({}), (ScoreData{0, 0, 0}));
  EXPECT_EQ(calculator("CQ-WW-SSB", "DL1ABC").calculateScore({}), (ScoreData{0, 0, 0}));
}

TEST(ScoreCalculatorTest, WpxPrefixMultipliersAndContinentPoints) {
  auto europe = calculator("CQ-WPX", "DL1ABC");
  struct Case {
    std::vector<db::QsoTableData> log;
    ScoreData expected;
  };
  const Case cases[] = {
      {{qso(1, "K1ABC"), qso(2, "K1XYZ")}, {2, 1, 6}},
      {{qso(1, "K1ABC"), qso(2, "K2ABC")}, {2, 2, 12}},
      {{qso(1, "DL1ABC"), qso(2, "F5XX")}, {2, 2, 4}},
      {{qso(1, "K1ABC"), qso(2, "k1abc"), qso(3, "K1ABC", "5", "other-run")}, {2, 1, 6}},
      {{qso(1, "ABC")}, {1, 1, 1}},
  };
  for (const auto& [log, expected] : cases) EXPECT_EQ(europe.calculateScore(log), expected) << log.size();
  auto unknownStation = calculator("CQ-WPX", "");
  EXPECT_EQ(unknownStation.calculateScore({qso(1, "DL1ABC"), qso(2, "XYZ")}), (ScoreData{2, 2, 8}));
}

TEST(ScoreCalculatorTest, NumericMultipliersAreEntitiesAndExchanges) {
  auto cqww = calculator("CQ-WW-SSB", "DL1ABC");
  EXPECT_EQ(cqww.calculateScore({qso(1, "K1ABC", "5")}), (ScoreData{1, 2, 6}));
  EXPECT_EQ(cqww.calculateScore({qso(1, "K1ABC", "5"), qso(2, "K2ABC", "05")}), (ScoreData{2, 3, 18}));
  EXPECT_EQ(cqww.calculateScore({qso(1, "DL2XX", "14"), qso(2, "F5XX", "14")}), (ScoreData{2, 3, 3}));
  // A DX station in ARRL DX counts the states and provinces it works, never entities.
  auto arrl = calculator("ARRL-DX", "DL1ABC");
  EXPECT_EQ(arrl.calculateScore({qso(1, "K1ABC", "MA"), qso(2, "VE3XX", "ON"), qso(3, "W1AW", "MA")}),
            (ScoreData{3, 2, 18}));
  // A W/VE station counts entities other than W and VE.
  EXPECT_EQ(calculator("ARRL-DX", "K1ABC").calculateScore({qso(1, "DL2XX", "100"), qso(2, "F5XX", "100")}),
            (ScoreData{2, 2, 12}));
  // JIDX: a JA station counts entities and zones, any other station prefectures.
  EXPECT_EQ(calculator("JIDX-SSB", "JA1ABC").calculateScore({qso(1, "DL2XX", "14"), qso(2, "F5XX", "14")}),
            (ScoreData{2, 3, 6}));
  EXPECT_EQ(calculator("JIDX-SSB", "DL1ABC").calculateScore({qso(1, "JA1XX", "13"), qso(2, "JA2XX", "13")}),
            (ScoreData{2, 1, 2}));
}

TEST(ScoreCalculatorTest, PointsPerContest) {
  struct Case {
    const ContestDefinition& definition;
    const char* station;
    const char* worked;
    int points;
  };
  const Case cases[] = {
      {ContestRegistry::byId("CQ-WW-SSB"), "DL1ABC", "DL2XX", 0},
      {ContestRegistry::byId("CQ-WW-SSB"), "DL1ABC", "F5XX", 1},
      {ContestRegistry::byId("CQ-WW-SSB"), "DL1ABC", "K1ABC", 3},
      {ContestRegistry::byId("CQ-WW-SSB"), "ABC", "XYZ", 0},
      // Two stations of one side of ARRL DX or JIDX cannot count.
      {ContestRegistry::byId("ARRL-DX"), "DL1ABC", "K1ABC", 3},
      {ContestRegistry::byId("ARRL-DX"), "DL1ABC", "DL2XX", 0},
      {ContestRegistry::byId("ARRL-DX"), "K1ABC", "W6XX", 0},
      {ContestRegistry::byId("ARRL-DX"), "K1ABC", "KL7XX", 3},
      {ContestRegistry::byId("JIDX-SSB"), "DL1ABC", "F5XX", 0},
      // CQ WW: two countries of North America earn 2, one country 0.
      {ContestRegistry::byId("CQ-WW-SSB"), "K1ABC", "VE3XX", 2},
      {ContestRegistry::byId("CQ-WW-SSB"), "K1ABC", "XE1XX", 2},
      {ContestRegistry::byId("CQ-WW-SSB"), "K1ABC", "W6XX", 0},
      {ContestRegistry::byId("CQ-WW-SSB"), "K1ABC", "DL2XX", 3},
      {ContestRegistry::byId("IARU-HF"), "DL1ABC", "DL2XX", 1},
      {ContestRegistry::byId("IARU-HF"), "DL1ABC", "JA1XX", 3},
      {ContestRegistry::byId("JIDX-SSB"), "DL1ABC", "JA1XX", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.definition.pointsFor(qso(1, c.worked), loadedDxcc(), c.station), c.points)
        << c.definition.id() << " " << c.worked;
  }
}

// What a log checker gives: only QSOs copied right count, in log order, so a multiplier first credited to
// a busted QSO still counts from the first right one; WPX takes twice a busted call's points off as well.
TEST(ScoreCalculatorTest, TheCheckedScoreCountsOnlyWhatWasCopiedRight) {
  auto busted = [](std::int64_t id, std::string logged, std::string truth, std::string exchange = "5") {
    auto row = qso(id, std::move(logged), std::move(exchange));
    row.callsignCorrect = std::move(truth);
    return row;
  };
  auto wrongExchange = [](std::int64_t id, std::string call, std::string logged, std::string truth) {
    auto row = qso(id, std::move(call), std::move(logged));
    row.exchangeCorrect = std::move(truth);
    return row;
  };
  struct Case {
    const char* contest;
    std::vector<db::QsoTableData> log;
    ScoreData checked;
  };
  const Case cases[] = {
      // Zone 15 comes first with a busted exchange, then right: it counts once, from the right QSO.
      {"CQ-WW-SSB",
       {wrongExchange(1, "I2ABC", "14", "15"), qso(2, "I3ABC", "15"), qso(3, "K1ABC", "5")},
       {2, 4, 4 * (1 + 3)}},
      // A busted call earns nothing and costs nothing in CQ WW; its duplicate does not count either.
      {"CQ-WW-SSB", {busted(1, "K1ABD", "K1ABC"), qso(2, "K1ABD"), qso(3, "JA1XX", "25")}, {1, 2, 2 * 3}},
      // WPX: two right (K1, JA1), and a bust in Europe that costs twice the 1 point it would have earned.
      {"CQ-WPX", {qso(1, "K1ABC", "1"), qso(2, "JA1XX", "2"), busted(3, "G4BBC", "G4BBB", "3")}, {2, 2, 2 * (6 - 2)}},
      {"CQ-WPX", {qso(1, "K1ABC", "1"), qso(2, "JA1XX", "2"), qso(3, "VK2XX", "3")}, {3, 3, 3 * 9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calculator(c.contest, "DL1ABC").calculateCheckedScore(c.log), c.checked) << c.contest;
  }
}

}  // namespace
}  // namespace voxtrel::contest_type
