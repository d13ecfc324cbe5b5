// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/contest_type.h"

#include <gtest/gtest.h>

#include "common/text_parsing.h"
#include "contest_type/contest_registry.h"
#include "support/loaded_dxcc.h"

namespace voxtrel::contest_type {
namespace {
using voxtrel::testing::loadedDxcc;

// Starts from an empty config, so a second field is added by chaining withValue, and a field not
// named stays unset, which is how the tests below reach the "Please set" messages.
StationExchangeConfig configWith(const std::string& key, const std::string& value) {
  return StationExchangeConfig().withValue(key, value);
}

TEST(ContestRegistryTest, IdsNamesAndFallback) {
  std::vector<std::string_view> ids;
  for (const auto* definition : ContestRegistry::all()) ids.push_back(definition->id());
  // Compared as vectors, so the order of the registry counts as well as its content: a newly
  // shipped contest has to be added here at its own place.
  EXPECT_EQ(ids, (std::vector<std::string_view>{"CQ-WPX", "CQ-WW-SSB", "ARRL-DX", "IARU-HF", "JIDX-SSB", "ARRL-10M-SSB",
                                                "CQ-160-SSB", "NAQP-SSB", "ARRL-SS-SSB"}));
  EXPECT_EQ(ContestRegistry::byId("CQ-WW-SSB").id(), "CQ-WW-SSB");
  // Addresses are compared, not ids: a lower-case id and an empty one must lead to the same
  // registered object as CQ-WPX, not to an equal copy.
  EXPECT_EQ(&ContestRegistry::byId("cq-wpx"), &ContestRegistry::byId("CQ-WPX"));
  EXPECT_EQ(&ContestRegistry::byId(""), &ContestRegistry::byId("CQ-WPX"));
  EXPECT_EQ(ContestRegistry::byId("CQ-WW-SSB").name(), "CQ WW");
  EXPECT_EQ(ContestRegistry::byId("JIDX-SSB").exchangeLabel(), "59 Prefecture / CQ Zone");
}

TEST(StationExchangeTest, FormatExchangeNumber) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  // The width is a minimum, never a cut: "5" at 2 becomes "05", while "1234" at 3 stays whole.
  // Spaces and leading zeros go first, so " 09 " at 0 is "9", but "000" keeps one zero. Empty text
  // stays empty instead of turning into "000", so a missing number is not mistaken for zero.
  for (const auto& [text, width, expected] :
       {Case{"", 3, ""}, Case{"0", 2, "00"}, Case{" 09 ", 0, "9"}, Case{"1234", 3, "1234"}, Case{"007", 0, "7"},
        Case{"000", 0, "0"}, Case{"5", 2, "05"}}) {
    EXPECT_EQ(formatExchangeNumber(text, width), expected) << "'" << text << "' " << width;
  }
}

TEST(StationExchangeTest, PlansFollowTheStationsEntity) {
  const auto& dxcc = loadedDxcc();
  EXPECT_TRUE(ContestRegistry::byId("CQ-WPX").myExchangePlan(dxcc, "DL1ABC").usesSerialNumber());
  EXPECT_EQ(ContestRegistry::byId("ARRL-DX").myExchangePlan(dxcc, "K1ABC").exchangeFields[0].key, "stateProvince");
  EXPECT_EQ(ContestRegistry::byId("ARRL-DX").myExchangePlan(dxcc, "VE3XX").exchangeFields[0].key, "stateProvince");
  // An empty callsign belongs to no entity, so it gets the plan of the stations outside the US and
  // Canada, which send their power.
  EXPECT_EQ(ContestRegistry::byId("ARRL-DX").myExchangePlan(dxcc, "").exchangeFields[0].key, "power");
  EXPECT_EQ(ContestRegistry::byId("JIDX-SSB").myExchangePlan(dxcc, "JA1ABC").exchangeFields[0].key, "prefecture");
  EXPECT_EQ(ContestRegistry::byId("JIDX-SSB").myExchangePlan(dxcc, "DL1ABC").exchangeFields[0].key, "cqZone");
}

TEST(StationExchangeTest, ValidationMessages) {
  const auto& dxcc = loadedDxcc();
  struct Case {
    const ContestDefinition& definition;
    const char* station;
    StationExchangeConfig config;
    std::optional<std::string> message;
  };
  // An empty config is fine where the program can fill the value itself: CQ-WPX counts serials,
  // and CQ WW takes the zone from DL1ABC's call. With no callsign there is no zone to take, and
  // power follows from no call, so both must be set. Limits may depend on the station too:
  // prefectures run from 10 to 17 for JA1ABC but from 48 to 50 for JD1ABC.
  const Case cases[] = {
      {ContestRegistry::byId("CQ-WPX"), "", {}, std::nullopt},
      {ContestRegistry::byId("CQ-WW-SSB"), "DL1ABC", {}, std::nullopt},
      {ContestRegistry::byId("CQ-WW-SSB"), "", {}, "Please set CQ Zone"},
      {ContestRegistry::byId("CQ-WW-SSB"), "DL1ABC", configWith("cqZone", "x"), "Please enter a valid CQ Zone"},
      {ContestRegistry::byId("IARU-HF"), "DL1ABC", configWith("ituZone", "91"), "ITU Zone must be between 1 and 90"},
      {ContestRegistry::byId("ARRL-DX"), "DL1ABC", configWith("power", "2000"), "Power must be between 1 and 1500"},
      {ContestRegistry::byId("ARRL-DX"), "DL1ABC", {}, "Please set Power"},
      {ContestRegistry::byId("ARRL-DX"), "K1ABC", configWith("stateProvince", "ca"), std::nullopt},
      {ContestRegistry::byId("ARRL-DX"), "K1ABC", configWith("stateProvince", "AK"),
       "Please enter a valid State/Province"},
      {ContestRegistry::byId("JIDX-SSB"), "JA1ABC", configWith("prefecture", "18"),
       "Prefecture must be between 10 and 17"},
      {ContestRegistry::byId("JIDX-SSB"), "JA1ABC", configWith("prefecture", "13"), std::nullopt},
      {ContestRegistry::byId("JIDX-SSB"), "JD1ABC", configWith("prefecture", "47"),
       "Prefecture must be between 48 and 50"},
  };
  for (const auto& c : cases) {
    const auto problems =
        stationExchangeProblems(c.config, dxcc, c.definition.myExchangePlan(dxcc, c.station), c.station);
    // Only the first problem is compared; an empty list becomes nullopt, so a row without a
    // message demands that nothing at all is reported.
    EXPECT_EQ(problems.empty() ? std::nullopt : std::optional(problems.front().message), c.message)
        << c.definition.id() << " " << c.station;
  }
  // Every field at fault is named, each with its own label.
  const auto& sweepstakes = ContestRegistry::byId("ARRL-SS-SSB");
  // The problems come in the order of the exchange. A value that is present but wrong asks for a
  // valid one, a missing value asks to be set, and the serial is not listed because the operator
  // does not configure it.
  EXPECT_EQ(
      stationExchangeProblems(configWith("precedence", "Z"), dxcc, sweepstakes.myExchangePlan(dxcc, "K1ABC"), "K1ABC"),
      (std::vector<StationExchangeProblem>{{"Precedence", "Please enter a valid Precedence"},
                                           {"Check", "Please set Check"},
                                           {"Section", "Please set Section"}}));
}

// The operator's own state or province is checked by the rule his callers send theirs by: a Hawaiian sends
// HI and an Alaskan AK in the NAQP, as callers from there do, and nobody sends a state of another entity.
TEST(StationExchangeTest, TheStationsOwnStateIsCheckedAsHisCallersStatesAre) {
  const auto& dxcc = loadedDxcc();
  const auto& naqp = ContestRegistry::byId("NAQP-SSB");
  struct Case {
    const char* station;
    const char* name;
    const char* state;
    bool valid;
  };
  // The entity decides, not the call area: K1ABC may send CA although callers from area 1 send New
  // England states, but not HI, which belongs to another entity. Case and outer spaces do not
  // matter, as "ak " shows.
  for (const auto& c :
       {Case{"KH6ABC", "KEOLA", "HI", true}, Case{"KL7ABC", "JOE", "AK", true}, Case{"KL7ABC", "JOE", "ak ", true},
        Case{"K1ABC", "BOB", "MA", true}, Case{"K1ABC", "BOB", "CA", true}, Case{"VE3ABC", "RON", "ON", true},
        Case{"K1ABC", "BOB", "HI", false}, Case{"KH6ABC", "KEOLA", "CA", false}, Case{"KL7ABC", "JOE", "HI", false},
        Case{"VE3ABC", "RON", "MA", false}}) {
    // The NAQP exchange also needs a name; without a valid one here, the valid rows would fail and
    // the others could report the name first.
    const auto config = configWith("name", c.name).withValue("stateProvince", c.state);
    const auto problems = stationExchangeProblems(config, dxcc, naqp.myExchangePlan(dxcc, c.station), c.station);
    EXPECT_EQ(problems.empty(), c.valid) << c.station << " " << c.state << ": "
                                         << (problems.empty() ? "" : problems.front().message);
    // The EXPECT above does not stop the test, so the list is checked again before front(), which
    // is undefined on an empty vector.
    if (!c.valid && !problems.empty()) {
      EXPECT_EQ(problems.front().message, "Please enter a valid State/Province") << c.station;
    }
  }
  // What every caller of the pool sends passes the check his own station would get.
  SessionRandom random(11);
  const auto contest = naqp.buildContestType(dxcc, "K1ABC", {});
  int checked = 0;
  for (const auto& call : dxcc.sampleCallsigns()) {
    const auto kinds = contest->exchangeManager().typedKindsOf(call);
    // Keeps the callers who send a name and a state. The size is tested first so that kinds[1]
    // exists; a station that sends its name alone is skipped here.
    if (kinds.size() != 2 || kinds[1] != ExchangeFieldKind::stateProvince) continue;
    const std::string exchange = contest->exchangeManager().generateExchange(random, call);
    const auto sent = splitWords(exchange);
    // The words stand in the order of the kinds, name then state, so "BOB MA" gives sent[0] as the
    // name and sent[1] as the state.
    const auto config = configWith("name", std::string(sent[0])).withValue("stateProvince", sent[1]);
    EXPECT_TRUE(stationExchangeProblems(config, dxcc, naqp.myExchangePlan(dxcc, call), call).empty())
        << call << " sends " << sent[1];
    ++checked;
  }
  // Without this the loop could pass by skipping the whole pool and checking nothing.
  EXPECT_GT(checked, 3);
}

using Spoken = std::vector<SpokenExchangeItem>;
SpokenExchangeItem report() { return {.kind = SpokenExchangeItem::Kind::report}; }
// Leaves the kind at its default, so these expectations depend on spelling being the default kind
// of SpokenExchangeItem.
SpokenExchangeItem spelled(const char* text) { return {.text = text}; }
SpokenExchangeItem word(const char* text) { return {.kind = SpokenExchangeItem::Kind::word, .text = text}; }

TEST(ContestTypeTest, OwnExchangeAndSpokenForms) {
  const auto& dxcc = loadedDxcc();
  auto wpx = ContestRegistry::byId("CQ-WPX").buildContestType(dxcc, "DL1ABC", {});
  EXPECT_EQ(wpx->buildMyExchange(1), "001");
  EXPECT_EQ(wpx->buildMyExchange(1234), "1234");
  // The operator types "7", yet the voice says "007": the spoken form is padded as the sent serial
  // is, and the signal report comes before it.
  EXPECT_EQ(wpx->spokenExchange("7", "K1ABC"), (Spoken{report(), spelled("007")}));
  EXPECT_EQ(wpx->allowExchangeRegex(), "[0-9]");

  auto cqww = ContestRegistry::byId("CQ-WW-SSB").buildContestType(dxcc, "K1ABC", {});
  // The QSO number 9 plays no part, since this exchange has no serial; "05" is the zone taken from
  // K1ABC's call, padded to two digits.
  EXPECT_EQ(cqww->buildMyExchange(9), "05");
  EXPECT_EQ(cqww->spokenExchange("5", "DL1ABC"), (Spoken{report(), spelled("05")}));
  // "5A" is not a number, so it gets no padding and is spelled just as it was typed.
  EXPECT_EQ(cqww->spokenExchange("5A", "DL1ABC"), (Spoken{report(), spelled("5A")}));

  auto arrl = ContestRegistry::byId("ARRL-DX").buildContestType(dxcc, "K1ABC", configWith("stateProvince", "ca"));
  // The configured value is sent as it was entered: validation accepts lower case, but nothing
  // here turns "ca" into "CA".
  EXPECT_EQ(arrl->buildMyExchange(1), "ca");
  EXPECT_EQ(arrl->allowExchangeRegex(), "[0-9A-Za-z]");
  EXPECT_EQ(arrl->spokenExchange("1500", "DL1ABC"), (Spoken{report(), spelled("1500")}));
  auto arrlDx = ContestRegistry::byId("ARRL-DX").buildContestType(dxcc, "DL1ABC", configWith("power", "100"));
  EXPECT_EQ(arrlDx->buildMyExchange(1), "100");
  auto empty = ContestRegistry::byId("IARU-HF").buildContestType(dxcc, "", {});
  // With neither a callsign nor a configured zone there is nothing to send, and the result is an
  // empty string, not an error.
  EXPECT_EQ(empty->buildMyExchange(1), "");
}

TEST(ContestTypeTest, ExchangesOfSeveralValues) {
  const auto& dxcc = loadedDxcc();
  const auto ssConfig = configWith("precedence", "A").withValue("check", "5").withValue("section", "CT");
  auto ss = ContestRegistry::byId("ARRL-SS-SSB").buildContestType(dxcc, "K1ABC", ssConfig);
  // Each value has its own width: serial 7 is padded to three digits and the check entered as "5"
  // to two, while the letters pass unchanged.
  EXPECT_EQ(ss->buildMyExchange(7), "007 A 05 CT");
  // The space is allowed because it separates the four values; the single-value contests above do
  // not accept it.
  EXPECT_EQ(ss->allowExchangeRegex(), "[0-9A-Za-z ]");
  EXPECT_TRUE(ss->hasSeveralExchangeValues());
  // "Number 123, Alpha, K1ABC, check 85, Connecticut", spelled.
  EXPECT_EQ(ss->spokenExchange("123 A 85 CT", "K1ABC"),
            (Spoken{spelled("123"), spelled("A"), spelled("K1ABC"), spelled("85"), spelled("CT")}));
  // The serial loses its zeros; the check is two digits whether or not the operator typed its zero.
  for (auto [raw, processed] :
       {std::pair{"007  A 05 CT", "7 A 05 CT"}, std::pair{" 7 A 5 CT ", "7 A 05 CT"}, std::pair{"7 A 5", "7 A 5"}}) {
    // Padding depends on a complete exchange. " 7 A 5 CT " has four words and its check becomes
    // "05", but "7 A 5" lacks the section, so its words cannot be matched to the fields and it
    // stays as typed.
    EXPECT_EQ(ss->exchangeManager().processExchange(raw, "W9XYZ"), processed) << raw;
  }
  SessionRandom checks(5);
  // The callsign changes on each pass because a station's check follows from its call; drawing
  // again for one call would repeat the same check.
  for (int i = 0; i < 50; ++i) {
    const auto values = splitWords(ss->exchangeManager().generateExchange(checks, "W" + std::to_string(i) + "XYZ"));
    // Stops the test before values[2] is read from a list that is too short.
    ASSERT_EQ(values.size(), 4U);
    EXPECT_EQ(values[2].size(), 2U) << "a check is sent as two digits";
  }

  auto naqp = ContestRegistry::byId("NAQP-SSB").buildContestType(dxcc, "K1ABC", configWith("name", "Bob"));
  // A name on the shipped list is heard as a word; any other is spelled.
  EXPECT_EQ(naqp->spokenExchange("BOB MA", "W1XYZ"), (Spoken{word("BOB"), spelled("MA")}));
  // A station outside North America sends only a name, so a single item is spoken, with no state
  // after it.
  EXPECT_EQ(naqp->spokenExchange("XAVERIUS", "DL1ABC"), (Spoken{spelled("XAVERIUS")}));
  EXPECT_EQ(naqp->spokenExchange("JUAN XE", "XE2ABC"), (Spoken{word("JUAN"), spelled("XE")}));
  EXPECT_FALSE(ContestRegistry::byId("CQ-WW-SSB").buildContestType(dxcc, "K1ABC", {})->hasSeveralExchangeValues());
}

TEST(ContestTypeTest, WhoIsHeardAndWhoMayTakePart) {
  const auto& dxcc = loadedDxcc();
  auto ss = ContestRegistry::byId("ARRL-SS-SSB").buildContestType(dxcc, "K1ABC", {});
  EXPECT_TRUE(ss->isHeard("VE3XX"));
  EXPECT_FALSE(ss->isHeard("DL1ABC"));
  // The problem carries an empty label because the station is at fault and not a field. Although
  // the config is empty, no missing field is reported beside it.
  EXPECT_EQ(
      stationExchangeProblems({}, dxcc, ContestRegistry::byId("ARRL-SS-SSB").myExchangePlan(dxcc, "DL1ABC"), "DL1ABC"),
      (std::vector<StationExchangeProblem>{{"", "ARRL Sweepstakes is not open to DL1ABC"}}));
  // In the NAQP a station outside North America hears only North Americans; they hear everyone.
  auto naqpDx = ContestRegistry::byId("NAQP-SSB").buildContestType(dxcc, "DL1ABC", {});
  EXPECT_TRUE(naqpDx->isHeard("K1ABC"));
  EXPECT_TRUE(naqpDx->isHeard("XE2ABC"));
  EXPECT_FALSE(naqpDx->isHeard("F5XX"));
  EXPECT_TRUE(ContestRegistry::byId("NAQP-SSB").buildContestType(dxcc, "K1ABC", {})->isHeard("F5XX"));
}

TEST(ContestTypeTest, ExchangeManagers) {
  const auto& dxcc = loadedDxcc();
  auto wpx = ContestRegistry::byId("CQ-WPX").buildContestType(dxcc, "DL1ABC", {});
  SessionRandom random(3);
  for (int i = 0; i < 200; ++i) {
    // std::stoi throws if the exchange does not begin with a number, so this line also checks the
    // form of the serial before its range.
    const int serial = std::stoi(wpx->exchangeManager().generateExchange(random, "K1ABC"));
    EXPECT_GE(serial, 1);
    EXPECT_LE(serial, 3000);
  }
  auto iaru = ContestRegistry::byId("IARU-HF").buildContestType(dxcc, "DL1ABC", {});
  // The zone follows from the call, so the 200 draws already taken from this source have no effect
  // on it.
  EXPECT_EQ(iaru->exchangeManager().generateExchange(random, "W6ABC"), "6");
  // Stripping zeros leaves one digit, so "000" becomes "0", while blank input stays empty and is
  // not read as a zone.
  for (auto [raw, processed] : {std::pair{"007", "7"}, std::pair{"000", "0"}, std::pair{" 05", "5"},
                                std::pair{"08 ", "8"}, std::pair{"", ""}, std::pair{"  ", ""}}) {
    EXPECT_EQ(iaru->exchangeManager().processExchange(raw, "W6ABC"), processed) << raw;
  }
}

TEST(StationExchangeConfigTest, JsonAndValues) {
  // Values are strings: the number under "x" is dropped without spoiling "cqZone" beside it.
  auto config = StationExchangeConfig::decode(R"({"values":{"cqZone":"25","x":1}})");
  EXPECT_EQ(config.values().size(), 1U);
  // A blank value removes the key instead of storing an empty string, so the field counts as unset
  // again.
  EXPECT_EQ(config.withValue("cqZone", "  ").values().size(), 0U);
  EXPECT_EQ(config.withValue("power", " 100 ").value("power"), "100");
  // Still holds "25" after both calls above, since withValue returns a changed copy and leaves its
  // source alone.
  EXPECT_EQ(config.encode(), R"({"values":{"cqZone":"25"}})");
  // An array where an object belongs yields an empty config, so a damaged setting does not stop
  // the caller.
  EXPECT_TRUE(StationExchangeConfig::decode(R"({"values":[1]})").values().empty());
}

}  // namespace
}  // namespace voxtrel::contest_type
