// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxcc/dxcc_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "common/extract_prefix.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::dxcc {
namespace {
using voxtrel::testing::runTask;

// Follows a callsign to its DXCC entity: a prefix is cut out of the call, prefix rows are parsed
// from text, and a manager loads the rows into a map and answers lookups from it. loadDxcc looks
// in the database first; rows found there are the whole table, and an empty database makes it take
// the built-in rows and store them. Before a load, lookups give -1 or an empty string, so tests
// that expect an entity load first. The manager tests run the load on a virtual loop.
TEST(ExtractPrefixTest, FirstPrefixShapedPart) {
  struct Case {
    const char* callsign;
    const char* prefix;
  };
  // Digits after the letters are taken as a run, so WP4123 comes back whole. The leading digit
  // stays in 9A2AA and 4U1ITU but is dropped in 3DA0XX, which gives DA0. Lower case is not folded,
  // and a call without a digit has no prefix.
  for (const auto& [callsign, prefix] :
       {Case{"K1ABC", "K1"}, Case{"JA1XYZ", "JA1"}, Case{"UA9ABC", "UA9"}, Case{"9A2AA", "9A2"}, Case{"VK2ABC", "VK2"},
        Case{"3DA0XX", "DA0"}, Case{"k1abc", ""}, Case{"", ""}, Case{"W1AW/4", "W1"}, Case{"KH6XX", "KH6"},
        Case{"ABCDEF", ""}, Case{"4U1ITU", "4U1"}, Case{"WP4123", "WP4123"}}) {
    EXPECT_EQ(extractPrefix(callsign), prefix) << callsign;
  }
}

TEST(ParsePrefixRowsTest, BuiltInTableHoldsTheTellingRows) {
  const auto rows = parsePrefixRows();
  ASSERT_GT(rows.size(), 7000U);
  EXPECT_EQ(rows.front(), (PrefixRow{"1A", 246, "EU", 15, 28}));
  EXPECT_EQ(rows.back(), (PrefixRow{"ZU8", 201, "AF", 38, 57}));
  std::set<std::string> keys;
  for (const auto& row : rows) EXPECT_TRUE(keys.insert(row.call).second) << row.toString();
  // KH6 and K show a longer key leading to another entity than the shorter key it starts with; VY1
  // and VE share entity 1 but differ in both zones.
  const std::vector<PrefixRow> telling{
      {"K", 291, "NA", 5, 8},     {"VY1", 1, "NA", 1, 2},     {"JD1", 192, "AS", 27, 45}, {"UA9", 15, "AS", 17, 30},
      {"R", 54, "EU", 16, 29},    {"KH6", 110, "OC", 31, 61}, {"EA8", 29, "AF", 33, 36},  {"9A", 497, "EU", 15, 28},
      {"DL", 230, "EU", 14, 28},  {"G", 223, "EU", 14, 27},   {"JA", 339, "AS", 25, 45},  {"VE", 1, "NA", 5, 9},
      {"JD/m", 177, "OC", 27, 90}};
  for (const auto& expected : telling) {
    auto found = std::find_if(rows.begin(), rows.end(), [&](const PrefixRow& r) { return r.call == expected.call; });
    ASSERT_NE(found, rows.end()) << expected.call;
    EXPECT_EQ(*found, expected);
  }
}

TEST(ParsePrefixRowsTest, FormatRules) {
  // Lines may end in CRLF, LF or a lone CR, and lines that are empty or start with # give no row.
  // A sixth field is ignored. The last row still has five fields, the last of them empty, and both
  // unreadable zones become nullopt.
  const auto rows = parsePrefixRows("#dxcc-tsv v1 rows=2\r\n\nK|291|NA|5|8|extra\r# comment\nX|1|EU|x|\n");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0], (PrefixRow{"K", 291, "NA", 5, 8}));
  EXPECT_FALSE(rows[1].cqz.has_value());
  EXPECT_FALSE(rows[1].ituz.has_value());
  EXPECT_EQ(rows[1].toString(), "PrefixRow(X, 1, EU, null, null)");
  try {
    (void)parsePrefixRows("K|291|NA|5\n");
    FAIL() << "expected a format error";
  } catch (const PrefixFormatError& error) {
    EXPECT_STREQ(error.what(), "Malformed dxcc row");
    EXPECT_EQ(error.source(), "K|291|NA|5");
  }
  EXPECT_THROW((void)parsePrefixRows("K|2x1|NA|5|8\n"), PrefixFormatError);
}

class DxccManagerTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  std::string load() {
    logged.clear();
    runTask(loop, manager.loadDxcc());
    return logged.text();
  }

  voxtrel::testing::ScopedLogger logged;
  // Must stay above manager, whose initializer dereferences it: members are built in the order of
  // declaration.
  std::unique_ptr<db::AppDatabase> database = db::AppDatabase::atPath(std::nullopt);
  DxccManager manager{*database};
};

TEST_F(DxccManagerTest, LookupsBeforeLoadingFindNothing) {
  EXPECT_EQ(manager.findCallsignDxccId("K1ABC"), -1);
  EXPECT_EQ(manager.findCallSignContinent("K1ABC"), "");
}

TEST_F(DxccManagerTest, FirstLoadUsesTheBuiltInTableAndFillsTheCache) {
  const std::string out = load();
  EXPECT_NE(out.find(R"(msg="dxcc loaded" source="bundled" rows=)"), std::string::npos) << out;
  EXPECT_EQ(runTask(loop, database->allPrefixes()).size(), manager.rowCount());

  // A second manager has loaded nothing itself, so source="db" shows that the first load stored
  // its rows.
  DxccManager second(*database);
  logged.clear();
  runTask(loop, second.loadDxcc());
  EXPECT_TRUE(logged.contains(R"(source="db")"));
  EXPECT_EQ(second.findCallsignDxccId("JA1ABC"), 339);
}

TEST_F(DxccManagerTest, CallsignLookups) {
  load();
  struct Case {
    const char* callsign;
    std::int64_t entity;
    const char* continent;
    std::optional<std::int64_t> cq;
  };
  for (const auto& c : {Case{"JD1ABC", 192, "AS", 27}, Case{"JA1ABC", 339, "AS", 25}, Case{"UA9ABC", 15, "AS", 17},
                        Case{"UA3ABC", 54, "EU", 16}, Case{"VY1AA", 1, "NA", 1}, Case{"KL7AA", 6, "NA", 1},
                        Case{"W1AW/4", 291, "NA", 5}, Case{"", -1, "", std::nullopt}, Case{"   ", -1, "", std::nullopt},
                        Case{"k1abc", -1, "", std::nullopt}}) {
    EXPECT_EQ(manager.findCallsignDxccId(c.callsign), c.entity) << c.callsign;
    EXPECT_EQ(manager.findCallSignContinent(c.callsign), c.continent) << c.callsign;
    EXPECT_EQ(manager.findCallsignCqZone(c.callsign), c.cq) << c.callsign;
  }
  EXPECT_EQ(manager.findCallsignItuZone("DL1ABC"), 28);
  // Keys that no callsign can reach are kept but never matched.
  EXPECT_NE(manager._findMatchPrefixData("3D2/c"), nullptr);
  EXPECT_EQ(manager.findCallsignDxccId("3D2/c"), 176);
}

TEST_F(DxccManagerTest, ANonEmptyCacheIsTheWholeTableAndReloadingReplacesTheMap) {
  // Entity 7 and continent XX are not the built-in values for K (291, NA), so finding 7 proves
  // that the row came from the database.
  runTask(loop, database->replacePrefixes({{.call = "K", .dxccId = 7, .continent = "XX", .cqz = 1, .ituz = 2}}));
  load();
  EXPECT_EQ(manager.findCallsignDxccId("K1ABC"), 7);
  EXPECT_EQ(manager.findCallsignDxccId("DL1ABC"), -1);
  runTask(loop, database->replacePrefixes({{.call = "DL", .dxccId = 230, .continent = "EU", .cqz = 14, .ituz = 28}}));
  load();
  EXPECT_EQ(manager.findCallsignDxccId("K1ABC"), -1);
  EXPECT_EQ(manager.findCallsignDxccId("DL1ABC"), 230);
}

TEST_F(DxccManagerTest, DuplicateKeysKeepTheFirstRowWithAWarning) {
  // Row order decides: the first K gives entity 1, and the second is skipped with a warning
  // instead of overwriting it.
  runTask(loop, database->replacePrefixes(
                    {{.call = "K", .dxccId = 1, .continent = "NA"}, {.call = "K", .dxccId = 2, .continent = "EU"}}));
  const std::string out = load();
  EXPECT_EQ(manager.findCallsignDxccId("K1A"), 1);
  EXPECT_NE(out.find(R"(msg="duplicate dxcc prefix" call="K")"), std::string::npos);
}

}  // namespace
}  // namespace voxtrel::dxcc
