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
  auto arrl = calculator("ARRL-DX", "DL1ABC");
  EXPECT_EQ(arrl.calculateScore({qso(1, "XYZ", "100"), qso(2, "QQQ", "100")}), (ScoreData{2, 2, 12}));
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
      {ContestRegistry::byId("ARRL-DX"), "DL1ABC", "DL2XX", 3},
      {ContestRegistry::byId("IARU-HF"), "DL1ABC", "DL2XX", 1},
      {ContestRegistry::byId("IARU-HF"), "DL1ABC", "JA1XX", 3},
      {ContestRegistry::byId("JIDX-SSB"), "DL1ABC", "JA1XX", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.definition.pointsFor(qso(1, c.worked), loadedDxcc(), c.station), c.points)
        << c.definition.id() << " " << c.worked;
  }
}

TEST(ScoreCalculatorTest, Correctness) {
  auto busted = qso(1, "K1ABD");
  busted.callsignCorrect = "K1ABC";
  auto wrongExchange = qso(2, "K1ABC", "5");
  wrongExchange.exchangeCorrect = "4";
  auto wpx = calculator("CQ-WPX", "DL1ABC");
  auto cqww = calculator("CQ-WW-SSB", "DL1ABC");
  const auto judged = wpx.calculateCorrectness(busted);
  const auto* penalty = dynamic_cast<const Penalty*>(judged.get());
  ASSERT_NE(penalty, nullptr);
  EXPECT_EQ(penalty->amount, 2);
  EXPECT_NE(dynamic_cast<const Incorrect*>(wpx.calculateCorrectness(wrongExchange).get()), nullptr);
  EXPECT_NE(dynamic_cast<const Correct*>(wpx.calculateCorrectness(qso(3, "K1ABC")).get()), nullptr);
  EXPECT_NE(dynamic_cast<const Incorrect*>(cqww.calculateCorrectness(busted).get()), nullptr);
  EXPECT_NE(dynamic_cast<const Correct*>(cqww.calculateCorrectness(qso(3, "K1ABC")).get()), nullptr);
}

}  // namespace
}  // namespace voxtrel::contest_type
