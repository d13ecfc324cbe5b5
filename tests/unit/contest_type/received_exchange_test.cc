// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/received_exchange.h"

#include <gtest/gtest.h>

#include <set>

#include "support/loaded_dxcc.h"

namespace voxtrel::contest_type {
namespace {
using voxtrel::testing::loadedDxcc;

// Draws every answer a generator gives for one callsign over many seeds.
std::set<std::string> answers(std::string (*generator)(const ExchangeRequest&), std::string_view callsign) {
  std::set<std::string> seen;
  // The seeds are fixed, so the set is the same on each run. A thousand draws are plenty to meet
  // even the widest range tested here, the 90 ITU zones.
  for (int seed = 0; seed < 1000; ++seed) {
    SessionRandom random(seed);
    seen.insert(generator(ExchangeRequest{random, callsign, loadedDxcc()}));
  }
  return seen;
}

// Both ends are included and the numbers are unpadded, as the generators give them: "5", not "05".
std::set<std::string> numbers(int first, int last) {
  std::set<std::string> all;
  for (int n = first; n <= last; ++n) all.insert(std::to_string(n));
  return all;
}

TEST(ReceivedExchangeTest, FixedAnswers) {
  struct Case {
    std::string (*generator)(const ExchangeRequest&);
    const char* callsign;
    const char* expected;
    bool draws;  // a pick from a one-element list still takes its draw, which keeps replays in step
  };
  // Digits after the prefix can decide the answer: VO2 gives LB and VO1 gives NF. Lower case is
  // accepted, and a station outside the US and Canada gets "DX" for both state and section.
  for (const auto& [generator, callsign, expected, draws] :
       {Case{receivedCqZone, "W6ABC", "3", false}, Case{receivedItuZone, "W6ABC", "6", false},
        Case{receivedStateProvince, "W6ABC", "CA", true}, Case{receivedStateProvince, "VY0AA", "NU", false},
        Case{receivedStateProvince, "VO2AA", "LB", false}, Case{receivedStateProvince, "VO1AA", "NF", false},
        Case{receivedStateProvince, "VE3XX", "ON", true}, Case{receivedStateProvince, "DL1ABC", "DX", false},
        Case{receivedCqZone, "dl1abc", "14", false}, Case{receivedItuZone, "DL1ABC", "28", false},
        Case{receivedCqZone, "K0AB", "4", false}, Case{receivedCqZone, "KH6XX", "31", false},
        Case{receivedSection, "VA7XX", "BC", false}, Case{receivedSection, "VY1AB", "TER", false},
        Case{receivedSection, "VE9XX", "NB", false}, Case{receivedSection, "DL1ABC", "DX", false},
        Case{receivedDxccPrefix, "XE2ABC", "XE", false}, Case{receivedDxccPrefix, "KP4XX", "KP4", false},
        // San Andres shares its prefix with Malpelo in the table; on the air it is HK0.
        Case{receivedDxccPrefix, "HK0YW", "HK0", false}}) {
    SessionRandom random(1);
    // Starts from the same seed as random and serves as its measure: as long as the generator
    // draws nothing, both sources give the same next number.
    SessionRandom untouched(1);
    EXPECT_EQ(generator(ExchangeRequest{random, callsign, loadedDxcc()}), expected) << callsign;
    // Takes the one draw the generator is expected to have taken. Leaving it out would put the two
    // sources one step apart and fail the rows that pick from a list.
    if (draws) (void)untouched.nextExchange(1);
    EXPECT_EQ(random.nextExchange(1000), untouched.nextExchange(1000)) << callsign << " draws";
  }
}

TEST(ReceivedExchangeTest, DrawnAnswersCoverTheirWholeRange) {
  // XX1ZZ belongs to no entity, so no zone can be derived and one is drawn from the whole range of
  // 1 to 40.
  EXPECT_EQ(answers(receivedCqZone, "XX1ZZ"), numbers(1, 40));
  EXPECT_EQ(answers(receivedItuZone, "XX1ZZ").size(), 90U);
  // A call without digits has no prefix to look up, so it is treated as unknown.
  EXPECT_EQ(answers(receivedCqZone, "K"), numbers(1, 40));
  EXPECT_EQ(answers(receivedPower, "XX1ZZ"), (std::set<std::string>{"100", "200", "400", "500", "1000", "1500"}));
  EXPECT_EQ(answers(receivedStateProvince, "K1ABC"), (std::set<std::string>{"CT", "ME", "MA", "NH", "RI", "VT"}));
  // VE0 names no single province, so the answer is drawn from 14 codes, whereas VY0 above always
  // gives NU.
  EXPECT_EQ(answers(receivedStateProvince, "VE0XX").size(), 14U);
  // The same ranges bound the operator's own prefecture, 48 to 50 for JD1 and 10 to 17 for JA1, so
  // what callers send and what validation accepts must change together.
  EXPECT_EQ(answers(receivedPrefecture, "JD1ABC"), (std::set<std::string>{"48", "49", "50"}));
  EXPECT_EQ(answers(receivedPrefecture, "JA1ABC"), numbers(10, 17));
}

// A station keeps his name, section, precedence and check for the whole run: they follow from his call,
// fit it, and take no draw from the run's source.
TEST(ReceivedExchangeTest, WhatAStationKeepsFollowsFromHisCall) {
  struct Case {
    std::string (*generator)(const ExchangeRequest&);
    std::vector<const char*> callsigns;
    std::set<std::string> allowed;
  };
  const std::vector<Case> cases{
      {receivedSection, {"K1ABC", "W1XYZ", "N1QQ", "KB1ZZ"}, {"CT", "EMA", "ME", "NH", "RI", "VT", "WMA"}},
      {receivedSection, {"VE3ABC", "VA3XYZ"}, {"ONE", "ONN", "ONS", "GH"}},
      {receivedPrecedence, {"K1ABC", "VE3XX", "W7AB"}, {"Q", "A", "B", "U", "M", "S"}},
      {receivedMexicanState, {"XE1ABC", "XE2XX"}, {"AGS", "BAC", "BCS", "CAM", "CHI", "CHH", "CMX", "COA",
                                                   "COL", "DGO", "EMX", "GRO", "GTO", "HGO", "JAL", "MIC",
                                                   "MOR", "NAY", "NLE", "OAX", "PUE", "QRO", "QUI", "SIN",
                                                   "SLP", "SON", "TAB", "TAM", "TLX", "VER", "YUC", "ZAC"}},
  };
  for (const auto& c : cases) {
    for (const char* callsign : c.callsigns) {
      SessionRandom random(1);
      // A second source with another seed: equal answers from both show that the value comes from
      // the callsign and not from the draw.
      SessionRandom again(99);
      const auto sent = c.generator(ExchangeRequest{random, callsign, loadedDxcc()});
      EXPECT_TRUE(c.allowed.contains(sent)) << callsign << " sent " << sent;
      EXPECT_EQ(c.generator(ExchangeRequest{again, callsign, loadedDxcc()}), sent) << callsign;
      // The answers could agree even if a draw had been taken and ignored, so the position of the
      // source is compared as well.
      SessionRandom untouched(1);
      EXPECT_EQ(random.nextExchange(1000), untouched.nextExchange(1000)) << callsign << " drew";
    }
  }
  std::set<std::string> names;
  std::set<int> checks;
  for (int n = 0; n < 300; ++n) {
    SessionRandom random(n);
    // Builds 300 different calls: the last two letters are n % 26 and n / 26, a pair that does not
    // repeat below 676. For n = 27 the call is K7ABB.
    const std::string callsign = "K" + std::to_string(n % 10) + "A" + std::string(1, static_cast<char>('A' + n % 26)) +
                                 std::string(1, static_cast<char>('A' + n / 26 % 26));
    const auto name = receivedName(ExchangeRequest{random, callsign, loadedDxcc()});
    EXPECT_TRUE(isKnownFirstName(name)) << name;
    names.insert(name);
    // The check is text of two digits; std::stoi reads "05" as 5, so "00" to "99" map to 0 to 99.
    const int check = std::stoi(receivedCheck(ExchangeRequest{random, callsign, loadedDxcc()}));
    EXPECT_TRUE(check >= 0 && check <= 99) << check;
    checks.insert(check);
  }
  // Callers differ from one another.
  EXPECT_GT(names.size(), 100U);
  EXPECT_GT(checks.size(), 50U);
}

TEST(ReceivedExchangeTest, Predicates) {
  for (const char* valid : {"ny", " QC ", "Ca", "YT"}) EXPECT_TRUE(isValidArrlStateProvince(valid)) << valid;
  // AK and HI are refused by this list, although the NAQP accepts them from stations in Alaska and
  // Hawaii; the two checks are not interchangeable.
  for (const char* invalid : {"AK", "HI", "", "XX"}) EXPECT_FALSE(isValidArrlStateProvince(invalid)) << invalid;
  EXPECT_EQ(arrlStateProvinceCodes().size(), 63U);
  EXPECT_EQ(jidxPrefecturesFor("ja7xyz"), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(jidxPrefecturesFor("JA8XYZ"), std::vector<int>{1});
  // Without a digit there is no call area to narrow the choice, so all 50 prefectures remain
  // possible.
  EXPECT_EQ(jidxPrefecturesFor("JAXYZ").size(), 50U);
  for (const char* valid : {"ct", "ONE", " GH "}) EXPECT_TRUE(isValidSection(valid)) << valid;
  // "ON" is a province but not a section: Ontario's stations send ONE, ONN, ONS or GH.
  for (const char* invalid : {"XX", "", "ON"}) EXPECT_FALSE(isValidSection(invalid)) << invalid;
  EXPECT_TRUE(isValidPrecedence("a"));
  EXPECT_FALSE(isValidPrecedence("AB"));
  EXPECT_TRUE(isValidName("Bob"));
  EXPECT_FALSE(isValidName("B0B"));
  EXPECT_TRUE(isValidMexicanState("jal"));
  EXPECT_FALSE(isValidMexicanState("TX"));
  EXPECT_TRUE(isWveDxcc(1));
  EXPECT_FALSE(isWveDxcc(339));
  EXPECT_TRUE(isJapanDxcc(177));
}

}  // namespace
}  // namespace voxtrel::contest_type
