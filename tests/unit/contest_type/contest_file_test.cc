// SPDX-License-Identifier: GPL-3.0-or-later
// Reading contest files: the rules of the shipped contests per QSO, and every way an operator's file can
// be wrong, each named with its reason.
#include "contest_type/contest_file.h"

#include <gtest/gtest.h>

#include "contest_type/contest_registry.h"
#include "contest_type/contest_type.h"
#include "support/loaded_dxcc.h"
#include "support/temp_dir.h"

namespace voxtrel::contest_type {
namespace {
using voxtrel::testing::loadedDxcc;

db::QsoTableData qso(std::int64_t id, std::string call, std::string exchange, std::string logged = {}) {
  return db::QsoTableData{.id = id,
                          .runId = "r",
                          .callsign = call,
                          .callsignCorrect = call,
                          .exchange = logged.empty() ? exchange : logged,
                          .exchangeCorrect = exchange};
}

// Own country, same continent, other continent, a duplicate, and a busted section or name, per contest.
TEST(ContestRulesTest, PointsAndMultipliersPerQso) {
  struct Case {
    const char* contest;
    const char* station;
    std::vector<db::QsoTableData> log;
    ScoreData expected;
  };
  const std::vector<Case> cases{
      // 2 own country, 5 same continent, 10 elsewhere; MA, ON and three entities.
      {"CQ-160-SSB",
       "K1ABC",
       {qso(1, "W1XYZ", "MA"), qso(2, "VE3XX", "ON"), qso(3, "DL1ABC", "14"), qso(4, "W1XYZ", "MA")},
       {3, 5, 85}},
      // 2 a QSO; MA, ON and JAL, and Germany (the USA, Canada and Mexico are no entity multipliers).
      {"ARRL-10M-SSB",
       "K1ABC",
       {qso(1, "W1XYZ", "MA"), qso(2, "XE2ABC", "JAL"), qso(3, "DL1ABC", "123"), qso(4, "VE3XX", "ON")},
       {4, 4, 32}},
      // From Europe only North Americans count; the French QSO earns nothing. MA and XE.
      {"NAQP-SSB",
       "DL1ABC",
       {qso(1, "K1ABC", "BOB MA"), qso(2, "XE2ABC", "JUAN XE"), qso(3, "F5XX", "PIERRE")},
       {2, 2, 4}},
      // 2 a QSO, each station once; CT and ONE.
      {"ARRL-SS-SSB",
       "K1ABC",
       {qso(1, "W1XYZ", "12 A 85 CT"), qso(2, "VE3XX", "3 B 99 ONE"), qso(3, "W1XYZ", "12 A 85 CT")},
       {2, 2, 8}},
  };
  for (const auto& c : cases) {
    const ScoreCalculator calculator(ContestRegistry::byId(c.contest), loadedDxcc(), c.station);
    EXPECT_EQ(calculator.calculateScore(c.log), c.expected) << c.contest;
  }
  // A wrong value of several is a wrong exchange: the checked score leaves that QSO out.
  const ScoreCalculator ss(ContestRegistry::byId("ARRL-SS-SSB"), loadedDxcc(), "K1ABC");
  EXPECT_EQ(ss.calculateCheckedScore({qso(1, "W1XYZ", "12 A 85 CT", "12 A 85 RI"), qso(2, "VE3XX", "3 B 99 ONE")}),
            (ScoreData{1, 1, 2}));
  const ScoreCalculator naqp(ContestRegistry::byId("NAQP-SSB"), loadedDxcc(), "K1ABC");
  EXPECT_EQ(naqp.calculateCheckedScore({qso(1, "W1XYZ", "BOB MA", "ROB MA")}), (ScoreData{}));
}

TEST(ContestRulesTest, QsosTimesMultipliersCountsQsosNotPoints) {
  auto read = readContestFile(R"({"id": "Q", "name": "Q", "exchangeLabel": "59 Zone",
      "exchange": [{"fields": ["report", "cqZone"]}], "points": {"fixed": 5},
      "multipliers": [{"kind": "exchange"}], "score": "qsosTimesMultipliers"})");
  ASSERT_TRUE(std::holds_alternative<ContestDefinition::Rules>(read));
  const ContestDefinition definition(std::get<ContestDefinition::Rules>(read));
  const ScoreCalculator calculator(definition, loadedDxcc(), "DL1ABC");
  EXPECT_EQ(calculator.calculateScore({qso(1, "K1ABC", "5"), qso(2, "JA1XX", "25")}), (ScoreData{2, 2, 4}));
}

const char* kValid = R"({
  "id": "MY-TEST",
  "name": "My test",
  "exchangeLabel": "59 #",
  "exchange": [{"fields": ["report", "serial"]}],
  "points": {"fixed": 1},
  "multipliers": [{"kind": "prefix"}]
})";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(ContestFileTest, FilesThatCannotBeUsedAreNamedWithTheirReason) {
  testing::TempDir folder;
  struct Case {
    std::string file;
    std::string text;
    std::string field;
    std::string expected;  // the start of what was expected
  };
  const std::vector<Case> cases{
      {"a-bad-json.json", "{\"id\": \"X\",", "", "JSON, found a syntax error at byte"},
      {"b-not-an-object.json", "[1, 2]", "", "a JSON object"},
      {"c-missing.json", replaced(kValid, "\"points\": {\"fixed\": 1},", ""), "points", "a member \"points\""},
      {"d-unknown-kind.json", replaced(kValid, "\"serial\"", "\"shoeSize\""), "exchange[0].fields[1]",
       "a field kind: report, serial, cqZone"},
      {"e-clash.json", replaced(kValid, "MY-TEST", "CQ-WPX"), "id", "an id no other contest has (CQ-WPX is taken)"},
      {"f-huge.json", std::string(10 * 1024 * 1024, ' ') + kValid, "", "a file of at most 64 KB"},
      {"g-deep.json", std::string(1000, '[') + std::string(1000, ']'), "", "JSON, found nesting deeper than 64"},
      {"h-lower-id.json", replaced(kValid, "MY-TEST", "my test"), "id", "upper-case letters and digits"},
      {"i-typo.json", replaced(kValid, "\"points\"", "\"pionts\""), "pionts", "one of the members id, name"},
      {"j-points.json", replaced(kValid, "{\"fixed\": 1}", "{\"fixed\": \"two\"}"), "points.fixed",
       "a whole number from 0 to 1000"},
      {"k-group.json", replaced(kValid, "{\"fields\"", "{\"stations\": \"mars\", \"fields\""), "exchange[0].stations",
       "a station group: usa, canada"},
      {"l-untyped.json", replaced(kValid, "\"report\", \"serial\"", "\"report\""), "exchange[0].fields",
       "at least one field the operator types"},
      {"m-field-mult.json", replaced(kValid, "{\"kind\": \"prefix\"}", "{\"kind\": \"field\", \"field\": \"section\"}"),
       "multipliers[0].field", "a typed field kind of the exchange"},
      {"n-empty.json", "", "", "JSON, found a syntax error at byte"},
      {"o-side.json", replaced(kValid, "{\"kind\": \"prefix\"}", "{\"kind\": \"prefix\", \"stationIn\": \"mars\"}"),
       "multipliers[0].stationIn", "a station group: usa, canada"},
      {"p-workable.json",
       replaced(kValid, "\"points\"", "\"workable\": {\"across\": \"wve\", \"bothIn\": \"wve\"}, \"points\""),
       "workable", "one of the members bothIn, eitherIn, across"},
      {"q-band.json", replaced(kValid, "\"exchange\"", "\"band\": \"11m\", \"exchange\""), "band",
       "a band: 160m, 80m, 40m, 20m, 15m, 10m"},
      {"r-location.json", replaced(kValid, "\"points\"", "\"cabrilloLocation\": [\"section\"], \"points\""),
       "cabrilloLocation[0]", "a typed field kind of the exchange"},
  };
  for (const auto& c : cases) testing::writeFile(folder / c.file, c.text);
  testing::writeFile(folder / "z-good.json", kValid);
  testing::writeFile(folder / "notes.txt", "not a contest");

  const auto read = readUserContests(folder.path());
  ASSERT_EQ(read.refused.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& refused = read.refused[i];
    EXPECT_EQ(refused.file, cases[i].file);
    EXPECT_EQ(refused.field, cases[i].field) << cases[i].file;
    EXPECT_TRUE(refused.expected.starts_with(cases[i].expected)) << refused.message();
  }
  ASSERT_EQ(read.definitions.size(), 1U);
  EXPECT_EQ(read.definitions[0]->id(), "MY-TEST");
  EXPECT_EQ(read.refused[3].message(),
            "d-unknown-kind.json: exchange[0].fields[1]: expected a field kind: report, serial, cqZone, ituZone, "
            "stateProvince, power, prefecture, mexicanState, section, name, dxccPrefix, precedence, check, age, "
            "callsign");
  EXPECT_TRUE(readUserContests(folder / "missing").refused.empty());
}

// A contest only Japanese stations may work is closed to a German one, with the reason, before a run
// would wait for callers who never come.
TEST(ContestFileTest, AContestNobodyMayWorkFromTheStationIsClosedToIt) {
  auto read = readContestFile(replaced(kValid, "\"points\"", "\"workable\": {\"bothIn\": \"japan\"}, \"points\""));
  ASSERT_TRUE(std::holds_alternative<ContestDefinition::Rules>(read));
  const ContestDefinition definition(std::get<ContestDefinition::Rules>(read));
  EXPECT_EQ(definition.myExchangePlan(loadedDxcc(), "DL1ABC").closedMessage, "My test is not open to DL1ABC");
  EXPECT_FALSE(definition.myExchangePlan(loadedDxcc(), "JA1ABC").closedMessage);
}

// A contest whose exchange and workable rule leave nobody anywhere a caller is no contest: it is refused
// when read, naming why, rather than listed and closed to every station at RUN. Which member is at fault
// follows from the file.
TEST(ContestFileTest, AContestThatCanNeverHaveACallerIsRefusedWhenRead) {
  struct Case {
    const char* name;
    std::string text;
    const char* field;
  };
  const std::string onlyJapanSends = replaced(kValid, "{\"fields\"", "{\"stations\": \"japan\", \"fields\"");
  const std::vector<Case> cases{
      // Only Japanese stations send anything, and only QSOs with a Mexican station count.
      {"japan and mexico",
       replaced(onlyJapanSends, "\"points\"", "\"workable\": {\"eitherIn\": \"mexico\"}, \"points\""), "workable"},
      // Only Japanese stations send anything, and they may work only the rest of the world.
      {"japan across", replaced(onlyJapanSends, "\"points\"", "\"workable\": {\"across\": \"japan\"}, \"points\""),
       "workable"},
      // Only Canadians send, and both must be of the 48 states.
      {"canada in usa",
       replaced(replaced(kValid, "{\"fields\"", "{\"stations\": \"canada\", \"fields\""), "\"points\"",
                "\"workable\": {\"bothIn\": \"usa\"}, \"points\""),
       "workable"},
  };
  for (const auto& c : cases) {
    const auto read = readContestFile(c.text);
    ASSERT_TRUE(std::holds_alternative<ContestFileProblem>(read)) << c.name;
    const auto& problem = std::get<ContestFileProblem>(read);
    EXPECT_EQ(problem.field, c.field) << c.name;
    EXPECT_TRUE(problem.expected.starts_with("a rule under which some station may work a caller")) << problem.expected;
  }
  // Rules that leave some station callers are read: Japan among itself, Japan across the world.
  for (const auto& open :
       {replaced(kValid, "\"points\"", "\"workable\": {\"bothIn\": \"japan\"}, \"points\""),
        replaced(onlyJapanSends, "\"points\"", "\"workable\": {\"bothIn\": \"japan\"}, \"points\"")}) {
    EXPECT_TRUE(std::holds_alternative<ContestDefinition::Rules>(readContestFile(open))) << open;
  }
  // The shipped contests stay open to the stations of either side.
  for (const char* station : {"K1ABC", "DL1ABC", "JA1ABC", "KH6ABC"}) {
    EXPECT_FALSE(ContestRegistry::byId("ARRL-DX").myExchangePlan(loadedDxcc(), station).closedMessage) << station;
    EXPECT_FALSE(ContestRegistry::byId("JIDX-SSB").myExchangePlan(loadedDxcc(), station).closedMessage) << station;
  }
}

TEST(ContestFileTest, TwoFilesWithOneIdKeepTheFirst) {
  testing::TempDir folder;
  testing::writeFile(folder / "a.json", kValid);
  testing::writeFile(folder / "b.json", replaced(kValid, "My test", "My other test"));
  const auto read = readUserContests(folder.path());
  ASSERT_EQ(read.definitions.size(), 1U);
  EXPECT_EQ(read.definitions[0]->name(), "My test");
  ASSERT_EQ(read.refused.size(), 1U);
  EXPECT_EQ(read.refused[0].message(), "b.json: id: expected an id no other contest has (MY-TEST is taken)");
}

}  // namespace
}  // namespace voxtrel::contest_type
