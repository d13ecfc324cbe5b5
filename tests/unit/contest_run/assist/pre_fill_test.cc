// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange a call history fills in: the truth most of the time, wrong in the difficulty's share of
// values, nothing for a call it does not know or an exchange no history keeps.
#include "contest_run/assist/pre_fill.h"

#include <gtest/gtest.h>

#include "common/text_parsing.h"
#include "contest_type/contest_registry.h"
#include "support/loaded_dxcc.h"

namespace voxtrel::contest_run {
namespace {

using voxtrel::testing::loadedDxcc;

std::shared_ptr<const contest_type::ContestType> contest(const char* id) {
  return std::shared_ptr<const contest_type::ContestType>(
      contest_type::ContestRegistry::byId(id).buildContestType(loadedDxcc(), "K1ABC", {}));
}

// The default seed gives two instances the same random choices, which the repeatability test
// relies on.
PreFill preFill(const char* id, std::shared_ptr<const callsign::CallHistory> history, double wrongShare,
                std::int64_t seed = 7) {
  return PreFill({.contestType = contest(id),
                  .dxcc = loadedDxcc(),
                  .callHistory = std::move(history),
                  .wrongShare = wrongShare,
                  .questionSeed = seed});
}

TEST(PreFillTest, TheHistoryOrTheBandSaysWhatIsFilledIn) {
  // K2XX has a name but an empty state, so this history alone cannot complete his two-part
  // exchange.
  auto history = std::make_shared<const callsign::CallHistory>(
      callsign::parseCallHistory("!!Order!!,Call,Name,State\nW1AW,HIRAM,CT\nK2XX,JOE,\n"));
  PreFill naqp = preFill("NAQP-SSB", history, 0.0);
  // noteStation tells what a station sends in this run. W9ABC is not in the history, so his
  // exchange can only come from here.
  naqp.noteStation("W9ABC", "PAT IL");
  naqp.noteStation("K2XX", "JOE NY");
  EXPECT_EQ(naqp.of("W1AW"), "HIRAM CT");
  // The history knows half of him: what he sends in this run fills in.
  EXPECT_EQ(naqp.of("K2XX"), "JOE NY");
  EXPECT_EQ(naqp.of("W9ABC"), "PAT IL");
  // Neither in the history nor noted, so the answer is nullopt and not an empty text.
  EXPECT_EQ(naqp.of("N0BODY"), std::nullopt);

  PreFill wpx = preFill("CQ-WPX", nullptr, 0.0);
  wpx.noteStation("W9ABC", "123");
  EXPECT_EQ(wpx.of("W9ABC"), std::nullopt) << "no history keeps a serial";

  PreFill cqww = preFill("CQ-WW-SSB", nullptr, 0.0);
  cqww.noteStation("DL1XYZ", "14");
  EXPECT_EQ(cqww.of("DL1XYZ"), "14");
}

// Around the place of the serial, which no history knows and which stays empty for the operator to type
// in, the values a history keeps are filled in: Sweepstakes' precedence, check and section.
TEST(PreFillTest, TheSerialsPlaceStaysEmptyAndTheRestIsFilledAroundIt) {
  auto history = std::make_shared<const callsign::CallHistory>(
      callsign::parseCallHistory("!!Order!!,Call,Prec,CK,Sect\nW4ABC,A,12,VA\nK1XX,B,,CT\n"));
  PreFill ss = preFill("ARRL-SS-SSB", history, 0.0);
  ss.noteStation("W9ABC", "57 U 99 IL");
  ss.noteStation("K1XX", "8 B 85 CT");
  struct Case {
    const char* call;
    std::optional<std::string> filled;
  };
  for (const auto& c : {Case{"W4ABC", " A 12 VA"},
                        // The history knows only part of him: what he sends in this run, less his serial.
                        Case{"K1XX", " B 85 CT"}, Case{"W9ABC", " U 99 IL"}, Case{"N0BODY", std::nullopt}}) {
    EXPECT_EQ(ss.of(c.call), c.filled) << c.call;
  }
  // A DX station of the ARRL 10 Meter Contest sends only his serial: nothing to fill in.
  PreFill tenMeters = preFill("ARRL-10M-SSB", nullptr, 0.0);
  tenMeters.noteStation("DL1XYZ", "123");
  tenMeters.noteStation("W1AW", "CT");
  EXPECT_EQ(tenMeters.of("DL1XYZ"), std::nullopt);
  EXPECT_EQ(tenMeters.of("W1AW"), "CT");
}

TEST(PreFillTest, TheOperatorTypesAtTheFirstEmptyPlace) {
  struct Case {
    const char* filled;
    std::optional<std::size_t> place;
  };
  for (const auto& c : {Case{" A 12 VA", 0}, Case{"A  12", 2}, Case{"A 12 ", 5}, Case{"", 0},
                        Case{"HIRAM CT", std::nullopt}, Case{"14", std::nullopt}}) {
    EXPECT_EQ(emptyPlaceIn(c.filled), c.place) << '"' << c.filled << '"';
  }
}

TEST(PreFillTest, TheWrongShareOfValuesDiffersFromTheTruthTheSameWayEveryTime) {
  for (const double share : {0.05, 0.10, 0.15}) {
    PreFill naqp = preFill("NAQP-SSB", nullptr, share);
    PreFill again = preFill("NAQP-SSB", nullptr, share);
    int values = 0;
    int wrong = 0;
    for (int k = 0; k < 2000; ++k) {
      // The last three letters count k in base 26, so all 2000 calls differ: k = 700 gives W0AYAB.
      const std::string call = "W" + std::to_string(k % 10) + "A" + std::string(1, static_cast<char>('A' + k % 26)) +
                               std::string(1, static_cast<char>('A' + k / 26 % 26)) +
                               std::string(1, static_cast<char>('A' + k / 676));
      naqp.noteStation(call, "BOB MA");
      again.noteStation(call, "BOB MA");
      const auto filled = naqp.of(call);
      ASSERT_TRUE(filled) << call;
      EXPECT_EQ(filled, again.of(call)) << "the same run fills in the same";
      const auto truth = std::vector<std::string_view>{"BOB", "MA"};
      const auto given = splitWords(*filled);
      // A wrong value must still be one word, or the comparison by position below would not hold.
      ASSERT_EQ(given.size(), 2U);
      for (std::size_t at = 0; at < 2; ++at) {
        // Name and state count separately, which makes 4000 values for each share. At 0.05 about
        // 200 should be wrong, and the tolerance of 0.02 takes from 120 to 280.
        ++values;
        if (given[at] != truth[at]) ++wrong;
      }
    }
    EXPECT_NEAR(static_cast<double>(wrong) / values, share, 0.02) << share;
  }
  // Another run's seed gets other values wrong.
  PreFill one = preFill("CQ-WW-SSB", nullptr, 0.5, 1);
  // Only the seed differs from the instance above. With half the values wrong, two independent
  // choices should disagree often, so more than 20 of 100 is a loose bound.
  PreFill other = preFill("CQ-WW-SSB", nullptr, 0.5, 2);
  int differ = 0;
  for (int k = 0; k < 100; ++k) {
    const std::string call = "DL" + std::to_string(k) + "XYZ";
    one.noteStation(call, "14");
    other.noteStation(call, "14");
    if (one.of(call) != other.of(call)) ++differ;
  }
  EXPECT_GT(differ, 20);
}

}  // namespace
}  // namespace voxtrel::contest_run
