// SPDX-License-Identifier: GPL-3.0-or-later
// Contests as files: the five that were code review as before, byte for byte (ARRL DX and JIDX but for who
// works whom and their multipliers of each side, since mended to their sponsors' rules); each contest scores
// as its sponsor's rules say; an operator's own file runs like the contest it copies, and one he got wrong
// is named with its reason.
#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "common/extract_prefix.h"
#include "common/text_parsing.h"
#include "integration/sim_runner.h"
#include "support/loaded_dxcc.h"
#include "support/temp_dir.h"

namespace voxtrel {
namespace {
using nlohmann::json;
using testing::runSim;

constexpr const char* kRobot = " --minutes 10 --copy-errors 0.03";

// What a review says of a run: its figures and every QSO as logged and as sent, with its time.
std::string reviewFigures(const std::string& output) {
  const auto review = nlohmann::ordered_json::parse(output);
  // In the order the review prints them, so that the text compares byte for byte.
  nlohmann::ordered_json kept;
  for (const char* key :
       {"contestId", "qsoCount", "correctCount", "callsignErrors", "exchangeErrors", "score", "duplicateCount"}) {
    kept[key] = review.at(key);
  }
  kept["qsos"] = nlohmann::ordered_json::array();
  for (const auto& qso : review.at("qsos")) {
    kept["qsos"].push_back({qso.at("call"), qso.at("trueCall"), qso.at("exchange"), qso.at("trueExchange"),
                            qso.at("result"), qso.at("elapsedMs")});
  }
  return kept.dump();
}

// The figures without each QSO's time. A QSO's time in search and pounce may land a second later when the
// machine is busy (the run's clock ticks on while the QSO is written on the database worker), so those
// runs are compared without it.
std::string withoutTimes(const std::string& figures) {
  auto kept = nlohmann::ordered_json::parse(figures);
  for (auto& qso : kept["qsos"]) qso.erase(qso.size() - 1);
  return kept.dump();
}

// The reviews were recorded by the program whose contests were C++ classes, for the same runs. ARRL DX and
// JIDX, whose rules of who works whom were mended since, are proven against their rules below.
TEST(ContestFilesTest, TheFiveContestsReviewAsWhenTheyWereCode) {
  const std::string table = testing::readFile(std::filesystem::path(VOXTREL_TESTS_DIR) / "integration" / "data" /
                                              "contest_reviews_before_files.tsv");
  int runs = 0;
  for (const auto& line : splitLines(table)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string arguments = line.substr(0, tab);
    const auto outcome = runSim(arguments + kRobot);
    ASSERT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
    const std::string figures = reviewFigures(outcome.out);
    const std::string before = line.substr(tab + 1);
    if (arguments.find("search-and-pounce") == std::string::npos) {
      EXPECT_EQ(figures, before) << arguments;
    } else {
      EXPECT_EQ(withoutTimes(figures), withoutTimes(before)) << arguments;
    }
    ++runs;
  }
  EXPECT_EQ(runs, 11);
}

struct LoggedQso {
  std::string call;
  std::string trueCall;
  std::string trueExchange;
  std::string exchange;
};

std::vector<LoggedQso> loggedQsos(const std::filesystem::path& profile) {
  SQLite::Database database((profile / "db" / "voxtrel_database.sqlite").string());
  SQLite::Statement select(database,
                           "SELECT callsign, callsign_correct, exchange_correct, exchange FROM qso_table ORDER BY id");
  std::vector<LoggedQso> rows;
  while (select.executeStep()) {
    rows.push_back({select.getColumn(0).getString(), select.getColumn(1).getString(), select.getColumn(2).getString(),
                    select.getColumn(3).getString()});
  }
  return rows;
}

// The sponsor's rules for one QSO, written out afresh from contest_rules.md: the points it earns and the
// multipliers it brings.
struct Judged {
  int points = 0;
  std::vector<std::string> multipliers;
  // A QSO the rules do not allow (two stations of one side) brings neither points nor multipliers.
  bool allowed = true;
};

using Rules = std::function<Judged(const LoggedQso& qso, const std::string& station)>;

std::string entityOf(const std::string& call) {
  return std::to_string(voxtrel::testing::loadedDxcc().findCallsignDxccId(call));
}
std::string continentOf(const std::string& call) { return voxtrel::testing::loadedDxcc().findCallSignContinent(call); }
bool isWve(const std::string& call) { return entityOf(call) == "291" || entityOf(call) == "1"; }
// Hawaii is North American for North American contests.
bool isNorthAmerican(const std::string& call) { return continentOf(call) == "NA" || entityOf(call) == "110"; }
bool isJapanese(const std::string& call) {
  const auto entity = entityOf(call);
  return entity == "339" || entity == "192" || entity == "177";
}
// Sweepstakes: the USA with Alaska, Hawaii and its possessions that are sections, and Canada.
bool hasSection(const std::string& call) {
  const std::set<std::string> entities{"291", "1", "6", "110", "103", "9", "166", "202", "285"};
  return entities.contains(entityOf(call));
}

const std::map<std::string, Rules>& rulesByContest() {
  static const std::map<std::string, Rules> rules{
      {"ARRL-10M-SSB",
       [](const LoggedQso& qso, const std::string&) {
         Judged judged{.points = 2};
         const auto entity = entityOf(qso.call);
         if (isWve(qso.trueCall) || entityOf(qso.trueCall) == "50")
           judged.multipliers.push_back("at " + qso.trueExchange);
         if (entity != "291" && entity != "1" && entity != "50") judged.multipliers.push_back("entity " + entity);
         return judged;
       }},
      {"CQ-160-SSB",
       [](const LoggedQso& qso, const std::string& station) {
         Judged judged;
         if (entityOf(qso.call) == entityOf(station)) {
           judged.points = 2;
         } else {
           judged.points = continentOf(qso.call) == continentOf(station) ? 5 : 10;
         }
         if (isWve(qso.trueCall)) judged.multipliers.push_back("at " + qso.trueExchange);
         judged.multipliers.push_back("entity " + entityOf(qso.call));
         return judged;
       }},
      {"CQ-WPX",
       [](const LoggedQso& qso, const std::string& station) {
         const bool far = !continentOf(qso.call).empty() && continentOf(qso.call) != continentOf(station);
         return Judged{.points = far ? 3 : 1, .multipliers = {"prefix " + extractPrefix(qso.call)}};
       }},
      {"IARU-HF",
       [](const LoggedQso& qso, const std::string& station) {
         return Judged{.points = continentOf(qso.call) == continentOf(station) ? 1 : 3,
                       .multipliers = {"entity " + entityOf(qso.call), "zone " + qso.trueExchange}};
       }},
      {"CQ-WW-SSB",
       [](const LoggedQso& qso, const std::string& station) {
         Judged judged;
         if (entityOf(qso.call) == entityOf(station)) {
           judged.points = 0;
         } else if (continentOf(qso.call) != continentOf(station)) {
           judged.points = 3;
         } else {
           // Two different countries of North America: 2.
           judged.points = continentOf(qso.call) == "NA" ? 2 : 1;
         }
         judged.multipliers = {"entity " + entityOf(qso.call), "zone " + qso.trueExchange};
         return judged;
       }},
      {"ARRL-DX",
       [](const LoggedQso& qso, const std::string& station) {
         // W/VE work DX and DX work W/VE; W/VE count entities, DX the states and provinces.
         const bool allowed = isWve(qso.call) != isWve(station);
         Judged judged{.points = allowed ? 3 : 0, .allowed = allowed};
         if (isWve(station)) {
           if (!isWve(qso.call)) judged.multipliers.push_back("entity " + entityOf(qso.call));
         } else {
           judged.multipliers.push_back("at " + qso.trueExchange);
         }
         return judged;
       }},
      {"JIDX-SSB",
       [](const LoggedQso& qso, const std::string& station) {
         // JA work the world and the world works JA; JA count entities and zones, the others prefectures.
         const bool allowed = isJapanese(qso.call) != isJapanese(station);
         Judged judged{.points = allowed ? 1 : 0, .allowed = allowed};
         if (isJapanese(station)) {
           judged.multipliers = {"entity " + entityOf(qso.call), "zone " + qso.trueExchange};
         } else {
           judged.multipliers = {"prefecture " + qso.trueExchange};
         }
         return judged;
       }},
      {"NAQP-SSB",
       [](const LoggedQso& qso, const std::string& station) {
         Judged judged;
         // Two stations outside North America do not count.
         judged.allowed = isNorthAmerican(qso.call) || isNorthAmerican(station);
         judged.points = judged.allowed ? 1 : 0;
         const auto values = splitWords(qso.trueExchange);
         if (values.size() == 2) judged.multipliers.push_back("at " + std::string(values[1]));
         return judged;
       }},
      {"ARRL-SS-SSB",
       [](const LoggedQso& qso, const std::string&) {
         // Only stations of an ARRL or RAC section take part.
         return Judged{.points = hasSection(qso.call) ? 2 : 0,
                       .multipliers = {"section " + std::string(splitWords(qso.trueExchange).back())},
                       .allowed = hasSection(qso.call)};
       }},
  };
  return rules;
}

// Every contest's claimed and checked scores, of seeded runs with busted calls, busted exchanges and
// duplicates, against its sponsor's rules.
TEST(ContestFilesTest, EachContestScoresAsItsRulesSay) {
  struct Case {
    std::string contest;
    std::string station;
    std::string mode;
  };
  const std::vector<Case> cases{
      {"ARRL-10M-SSB", "K1ABC", "run"},  {"ARRL-10M-SSB", "DL1ABC", "pileup"},
      {"CQ-160-SSB", "K1ABC", "run"},    {"CQ-160-SSB", "DL1ABC", "search-and-pounce"},
      {"NAQP-SSB", "K1ABC", "run"},      {"NAQP-SSB", "DL1ABC", "pileup"},
      {"ARRL-SS-SSB", "K1ABC", "run"},   {"ARRL-SS-SSB", "VE3ABC", "search-and-pounce"},
      {"ARRL-SS-SSB", "KL7ABC", "run"},  {"ARRL-DX", "K1ABC", "run"},
      {"ARRL-DX", "DL1ABC", "pileup"},   {"ARRL-DX", "KH6ABC", "search-and-pounce"},
      {"JIDX-SSB", "JA1ABC", "run"},     {"JIDX-SSB", "DL1ABC", "pileup"},
      {"CQ-WW-SSB", "K1ABC", "run"},     {"NAQP-SSB", "KH6ABC", "run"},
      {"CQ-WPX", "DL1ABC", "pileup"},    {"IARU-HF", "JA1ABC", "search-and-pounce"},
      {"CQ-WW-SSB", "DL1ABC", "pileup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contest + " from " + c.station + " in " + c.mode);
    testing::TempDir profile;
    const auto outcome = runSim("--profile " + profile.path().string() + " --contest " + c.contest + " --station " +
                                c.station + " --mode " + c.mode + " --question-seed 7" + kRobot);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const json review = json::parse(outcome.out);
    const auto qsos = loggedQsos(profile.path());
    ASSERT_GE(qsos.size(), 15U) << "a run of ten minutes works more than a few stations";
    // Claimed: every QSO as logged. Checked: as a log checker gives it, only the QSOs copied right, less
    // twice the points of each busted call where the contest penalises one (WPX).
    std::set<std::string> worked, multipliers, checkedMultipliers;
    int points = 0, checkedPoints = 0;
    const bool penalised = c.contest == "CQ-WPX";
    for (const auto& qso : qsos) {
      if (!worked.insert(qso.call).second) continue;
      const auto judged = rulesByContest().at(c.contest)(qso, c.station);
      if (!judged.allowed) continue;
      points += judged.points;
      multipliers.insert(judged.multipliers.begin(), judged.multipliers.end());
      if (qso.call == qso.trueCall && qso.exchange == qso.trueExchange) {
        checkedPoints += judged.points;
        checkedMultipliers.insert(judged.multipliers.begin(), judged.multipliers.end());
      } else if (penalised && qso.call != qso.trueCall) {
        checkedPoints -= 2 * judged.points;
      }
    }
    EXPECT_EQ(review.at("score").get<std::int64_t>(), points * static_cast<std::int64_t>(multipliers.size()));
    EXPECT_EQ(review.at("checkedScore").get<std::int64_t>(),
              checkedPoints * static_cast<std::int64_t>(checkedMultipliers.size()));
    EXPECT_LT(checkedMultipliers.size() * checkedPoints, multipliers.size() * points) << "some QSOs were miscopied";
    // Callers fit the contest: in Sweepstakes only stations of a section, each in a section of his own
    // place; in ARRL DX and JIDX only the other side.
    for (const auto& qso : qsos) {
      if (c.contest == "ARRL-SS-SSB") {
        EXPECT_TRUE(hasSection(qso.trueCall)) << qso.trueCall;
        const std::string section(splitWords(qso.trueExchange).back());
        const std::map<std::string, std::string> own{{"6", "AK"}, {"110", "PAC"}, {"202", "PR"}, {"285", "VI"}};
        const auto place = own.find(entityOf(qso.trueCall));
        if (place != own.end()) {
          EXPECT_EQ(section, place->second) << qso.trueCall;
        } else {
          EXPECT_TRUE(section != "AK" && section != "PAC" && section != "PR" && section != "VI") << qso.trueCall;
        }
        EXPECT_EQ(splitWords(qso.trueExchange)[2].size(), 2U) << "the check is two digits: " << qso.trueExchange;
      }
      if (c.contest == "NAQP-SSB" && c.station == "DL1ABC") {
        EXPECT_TRUE(isNorthAmerican(qso.trueCall)) << qso.trueCall;
      }
      if (c.contest == "ARRL-DX") {
        EXPECT_NE(isWve(qso.trueCall), isWve(c.station)) << qso.trueCall;
      }
      if (c.contest == "JIDX-SSB") {
        EXPECT_NE(isJapanese(qso.trueCall), isJapanese(c.station)) << qso.trueCall;
      }
    }
  }
}

std::string shippedContest(const std::string& file) {
  return testing::readFile(std::filesystem::path(VOXTREL_ASSETS_DIR) / "contests" / file);
}

// A shipped contest copied under an id of the operator's own runs exactly as the shipped one; beside it,
// a file he got wrong is named with its reason on standard error, and changes nothing else.
TEST(ContestFilesTest, AnOperatorsOwnContestRunsBesideTheShippedOnes) {
  testing::TempDir profile;
  const auto folder = profile.path() / "config" / "contests";
  std::filesystem::create_directories(folder);
  json mine = json::parse(shippedContest("02-CQ-WW-SSB.json"));
  mine["id"] = "MY-CQ-WW";
  mine["name"] = "My CQ WW";
  testing::writeFile(folder / "my-cq-ww.json", mine.dump(2));
  testing::writeFile(folder / "broken.json", R"({"id": "BROKEN", "name": "Broken")");

  const auto listed = runSim("--profile " + profile.path().string() + " --list-contests");
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("ARRL-SS-SSB\nMY-CQ-WW\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("BROKEN"), std::string::npos);
  EXPECT_NE(listed.err.find("contest file refused: broken.json: expected JSON, found a syntax error at byte"),
            std::string::npos)
      << listed.err;

  const std::string run = " --contest ID --mode run --question-seed 21" + std::string(kRobot);
  auto withId = [&](const std::string& id) {
    std::string arguments = "--profile " + profile.path().string() + run;
    arguments.replace(arguments.find(" ID "), 4, " " + id + " ");
    return runSim(arguments);
  };
  const auto own = withId("MY-CQ-WW");
  const auto shipped = withId("CQ-WW-SSB");
  ASSERT_EQ(own.status, 0) << own.err;
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  auto ownFigures = nlohmann::ordered_json::parse(reviewFigures(own.out));
  ownFigures["contestId"] = "CQ-WW-SSB";
  EXPECT_EQ(ownFigures.dump(), reviewFigures(shipped.out));
  EXPECT_EQ(json::parse(own.out).at("contestName"), "My CQ WW");
}

// A contest file whose rules leave nobody who could ever call is refused when it is read, with the reason,
// where it once was listed and ended in a crash at the first caller: --list-contests names it and leaves
// it out, and a run of it is a contest the program does not know.
TEST(ContestFilesTest, AContestNobodyCouldCallIsRefusedWhenRead) {
  testing::TempDir profile;
  const auto folder = profile.path() / "config" / "contests";
  std::filesystem::create_directories(folder);
  json nobody = json::parse(shippedContest("05-JIDX-SSB.json"));
  nobody["id"] = "NOBODY";
  nobody["name"] = "Nobody";
  nobody["exchange"] = json::parse(R"([{"stations": "japan", "fields": ["report", "prefecture"]}])");
  nobody["workable"] = json::parse(R"({"eitherIn": "mexico"})");
  nobody["multipliers"] = json::parse(R"([{"kind": "dxcc"}])");
  testing::writeFile(folder / "nobody.json", nobody.dump(2));
  const auto listed = runSim("--profile " + profile.path().string() + " --list-contests");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out.find("NOBODY"), std::string::npos) << listed.out;
  EXPECT_NE(listed.err.find("contest file refused: nobody.json: workable: expected a rule under which some station "
                            "may work a caller"),
            std::string::npos)
      << listed.err;
  const auto outcome =
      runSim("--profile " + profile.path().string() + " --contest NOBODY --station JA1ABC --minutes 1");
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find("NOBODY"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace voxtrel
