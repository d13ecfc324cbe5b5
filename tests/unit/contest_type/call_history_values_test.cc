// SPDX-License-Identifier: GPL-3.0-or-later
// What a call history says of a station, as a caller's value of each kind, and the mistakes it may hold.
#include "contest_type/call_history_values.h"

#include <gtest/gtest.h>

#include "support/loaded_dxcc.h"

namespace voxtrel::contest_type {
namespace {

using Kind = ExchangeFieldKind;

TEST(CallHistoryValuesTest, TheKindsColumnGivesAValueOnlyWhenACallerCouldSendIt) {
  const auto history = callsign::parseCallHistory(
      "!!Order!!,Call,Name,State,Loc1,Sect,CK,Prec,CQZone,ITUZone,Exch1\n"
      "K1ABC,bob,ma,,EMA,5,A,5,8,\n"
      "VE3XYZ,JEAN,,ON,ONE,,,4,,\n"
      "W9BAD,B0B,XX,,NOWHERE,100,Z,41,91,\n"
      "DL1ABC,,,,,,,,,14\n");
  struct Case {
    const char* call;
    Kind kind;
    bool onlyKeptKind;
    std::optional<std::string> value;
  };
  const std::vector<Case> cases{
      {"K1ABC", Kind::name, false, "BOB"},
      {"K1ABC", Kind::stateProvince, false, "MA"},
      {"K1ABC", Kind::section, false, "EMA"},
      {"K1ABC", Kind::check, false, "05"},  // a check is two digits, as it is sent
      {"K1ABC", Kind::precedence, false, "A"},
      {"K1ABC", Kind::cqZone, false, "5"},
      {"K1ABC", Kind::ituZone, false, "8"},
      {"K1ABC", Kind::serial, false, std::nullopt},  // no history keeps a serial
      {"VE3XYZ", Kind::stateProvince, false, "ON"},  // Loc1 where State is empty
      {"VE3XYZ", Kind::check, false, std::nullopt},  // empty: unknown
      {"W9BAD", Kind::name, false, std::nullopt},
      {"W9BAD", Kind::stateProvince, false, std::nullopt},
      {"W9BAD", Kind::section, false, std::nullopt},
      {"W9BAD", Kind::check, false, std::nullopt},
      {"W9BAD", Kind::precedence, false, std::nullopt},
      {"W9BAD", Kind::cqZone, false, std::nullopt},
      {"W9BAD", Kind::ituZone, false, std::nullopt},
      {"DL1ABC", Kind::cqZone, false, std::nullopt},
      {"DL1ABC", Kind::cqZone, true, "14"},  // Exch1 stands in when the exchange keeps one kind only
      {"N0NE", Kind::name, false, std::nullopt},
  };
  for (const auto& [call, kind, only, value] : cases) {
    EXPECT_EQ(callHistoryValue(history, call, kind, only), value) << call << " " << nameOf(kind);
  }
}

TEST(CallHistoryValuesTest, AMistakenValueIsOfItsKindAndNeverTheTrueOne) {
  struct Case {
    Kind kind;
    const char* value;
    const char* call;
  };
  const std::vector<Case> cases{
      {Kind::cqZone, "5", "K1ABC"},     {Kind::cqZone, "1", "KL7AA"},      {Kind::cqZone, "40", "UA0AA"},
      {Kind::ituZone, "90", "ZL1AA"},   {Kind::check, "05", "K1ABC"},      {Kind::check, "99", "K1ABC"},
      {Kind::name, "BOB", "K1ABC"},     {Kind::section, "EMA", "K1ABC"},   {Kind::stateProvince, "MA", "K1ABC"},
      {Kind::precedence, "A", "K1ABC"}, {Kind::prefecture, "10", "JA1AA"},
  };
  for (const auto& [kind, value, call] : cases) {
    for (int seed = 0; seed < 50; ++seed) {
      SessionRandom random(seed);
      const auto wrong = mistakenValue(kind, value, call, random, voxtrel::testing::loadedDxcc());
      ASSERT_TRUE(wrong) << nameOf(kind) << " " << value;
      EXPECT_NE(*wrong, value) << nameOf(kind);
      // What a history could hold: read back as a value of the kind.
      const auto again = callsign::parseCallHistory(std::string("!!Order!!,Call,Exch1\n") + call + "," + *wrong + "\n");
      EXPECT_EQ(callHistoryValue(again, call, kind, true), *wrong) << nameOf(kind) << " " << *wrong;
      if (kind == Kind::cqZone || kind == Kind::check) {
        EXPECT_EQ(std::abs(std::stoi(*wrong) - std::stoi(value)), 1) << "a number one away";
      }
    }
  }
  // A station outside the US and Canada sends "DX" as his state: nothing else could stand there.
  SessionRandom random(1);
  EXPECT_FALSE(mistakenValue(Kind::stateProvince, "DX", "DL1ABC", random, voxtrel::testing::loadedDxcc()));
}

}  // namespace
}  // namespace voxtrel::contest_type
