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
  for (int seed = 0; seed < 1000; ++seed) {
    training::SessionRandom random(seed);
    seen.insert(generator(ExchangeRequest{random, callsign, loadedDxcc()}));
  }
  return seen;
}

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
  for (const auto& [generator, callsign, expected, draws] :
       {Case{receivedCqZone, "W6ABC", "3", false}, Case{receivedItuZone, "W6ABC", "6", false},
        Case{receivedArrlDx, "W6ABC", "CA", true}, Case{receivedArrlDx, "VY0AA", "NU", false},
        Case{receivedArrlDx, "VO2AA", "LB", false}, Case{receivedArrlDx, "VO1AA", "NF", false},
        Case{receivedArrlDx, "VE3XX", "ON", true}, Case{receivedCqZone, "dl1abc", "14", false},
        Case{receivedItuZone, "DL1ABC", "28", false}, Case{receivedJidx, "DL1ABC", "14", false},
        Case{receivedCqZone, "K0AB", "4", false}, Case{receivedCqZone, "KH6XX", "31", false}}) {
    training::SessionRandom random(1);
    training::SessionRandom untouched(1);
    EXPECT_EQ(generator(ExchangeRequest{random, callsign, loadedDxcc()}), expected) << callsign;
    if (draws) (void)untouched.nextExchange(1);
    EXPECT_EQ(random.nextExchange(1000), untouched.nextExchange(1000)) << callsign << " draws";
  }
}

TEST(ReceivedExchangeTest, DrawnAnswersCoverTheirWholeRange) {
  EXPECT_EQ(answers(receivedCqZone, "XX1ZZ"), numbers(1, 40));
  EXPECT_EQ(answers(receivedItuZone, "XX1ZZ").size(), 90U);
  // A call without digits has no prefix to look up, so it is treated as unknown.
  EXPECT_EQ(answers(receivedCqZone, "K"), numbers(1, 40));
  EXPECT_EQ(answers(receivedArrlDx, "XX1ZZ"), (std::set<std::string>{"100", "200", "400", "500", "1000", "1500"}));
  EXPECT_EQ(answers(receivedArrlDx, "K1ABC"), (std::set<std::string>{"CT", "ME", "MA", "NH", "RI", "VT"}));
  EXPECT_EQ(answers(receivedArrlDx, "KABC").size(), 6U);
  EXPECT_EQ(answers(receivedArrlDx, "VE0XX").size(), 14U);
  EXPECT_EQ(answers(receivedJidx, "JD1ABC"), (std::set<std::string>{"48", "49", "50"}));
  EXPECT_EQ(answers(receivedJidx, "JA1ABC"), numbers(10, 17));
}

TEST(ReceivedExchangeTest, Predicates) {
  for (const char* valid : {"ny", " QC ", "Ca", "YT"}) EXPECT_TRUE(isValidArrlStateProvince(valid)) << valid;
  for (const char* invalid : {"AK", "HI", "", "XX"}) EXPECT_FALSE(isValidArrlStateProvince(invalid)) << invalid;
  EXPECT_EQ(arrlStateProvinceCodes().size(), 63U);
  EXPECT_EQ(jidxPrefecturesFor("ja7xyz"), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(jidxPrefecturesFor("JA8XYZ"), std::vector<int>{1});
  EXPECT_EQ(jidxPrefecturesFor("JAXYZ").size(), 50U);
  EXPECT_TRUE(isWveDxcc(1));
  EXPECT_FALSE(isWveDxcc(339));
  EXPECT_TRUE(isJapanDxcc(177));
}

}  // namespace
}  // namespace voxtrel::contest_type
