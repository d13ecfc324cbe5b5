#include "contest_type/contest_type.h"

#include <gtest/gtest.h>

#include "support/loaded_dxcc.h"

namespace voxtrel::contest_type {
namespace {
using voxtrel::testing::loadedDxcc;

StationExchangeConfig configWith(const std::string& key, const std::string& value) {
  return StationExchangeConfig().withValue(key, value);
}

TEST(ContestRegistryTest, IdsNamesAndFallback) {
  std::vector<std::string_view> ids;
  for (const auto* definition : ContestRegistry::all()) ids.push_back(definition->id());
  EXPECT_EQ(ids, (std::vector<std::string_view>{"CQ-WPX", "CQ-WW-SSB", "ARRL-DX", "IARU-HF", "JIDX-SSB"}));
  EXPECT_EQ(&ContestRegistry::byId("CQ-WW-SSB"), &cqWwSsbDefinition());
  EXPECT_EQ(&ContestRegistry::byId("cq-wpx"), &cqWpxDefinition());
  EXPECT_EQ(&ContestRegistry::byId(""), &cqWpxDefinition());
  EXPECT_EQ(cqWwSsbDefinition().name(), "CQ WW");
  EXPECT_EQ(jidxSsbDefinition().exchangeLabel(), "59 Prefecture / CQ Zone");
}

TEST(StationExchangeTest, FormatExchangeNumber) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  for (const auto& [text, width, expected] :
       {Case{"", 3, ""}, Case{"0", 2, "00"}, Case{" 09 ", 0, "9"}, Case{"1234", 3, "1234"}, Case{"007", 0, "7"},
        Case{"000", 0, "0"}, Case{"5", 2, "05"}}) {
    EXPECT_EQ(formatExchangeNumber(text, width), expected) << "'" << text << "' " << width;
  }
}

TEST(StationExchangeTest, PlansFollowTheStationsEntity) {
  const auto& dxcc = loadedDxcc();
  EXPECT_TRUE(cqWpxDefinition().myExchangePlan(dxcc, "DL1ABC").usesSerialNumber);
  EXPECT_EQ(arrlDxDefinition().myExchangePlan(dxcc, "K1ABC").exchangeFields[0].key, "stateProvince");
  EXPECT_EQ(arrlDxDefinition().myExchangePlan(dxcc, "VE3XX").exchangeFields[0].key, "stateProvince");
  EXPECT_EQ(arrlDxDefinition().myExchangePlan(dxcc, "").exchangeFields[0].key, "power");
  EXPECT_EQ(jidxSsbDefinition().myExchangePlan(dxcc, "JA1ABC").exchangeFields[0].key, "prefecture");
  EXPECT_EQ(jidxSsbDefinition().myExchangePlan(dxcc, "DL1ABC").exchangeFields[0].key, "cqZone");
}

TEST(StationExchangeTest, ValidationMessages) {
  const auto& dxcc = loadedDxcc();
  struct Case {
    const ContestDefinition& definition;
    const char* station;
    StationExchangeConfig config;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {cqWpxDefinition(), "", {}, std::nullopt},
      {cqWwSsbDefinition(), "DL1ABC", {}, std::nullopt},
      {cqWwSsbDefinition(), "", {}, "Please set CQ Zone"},
      {cqWwSsbDefinition(), "DL1ABC", configWith("cqZone", "x"), "Please enter a valid CQ Zone"},
      {iaruHfDefinition(), "DL1ABC", configWith("ituZone", "91"), "ITU Zone must be between 1 and 90"},
      {arrlDxDefinition(), "DL1ABC", configWith("power", "2000"), "Power must be between 1 and 1500"},
      {arrlDxDefinition(), "DL1ABC", {}, "Please set Power"},
      {arrlDxDefinition(), "K1ABC", configWith("stateProvince", "ca"), std::nullopt},
      {arrlDxDefinition(), "K1ABC", configWith("stateProvince", "AK"), "Please enter a valid State/Province"},
      {jidxSsbDefinition(), "JA1ABC", configWith("prefecture", "18"), "Prefecture must be between 10 and 17"},
      {jidxSsbDefinition(), "JA1ABC", configWith("prefecture", "13"), std::nullopt},
      {jidxSsbDefinition(), "JD1ABC", configWith("prefecture", "47"), "Prefecture must be between 48 and 50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validateStationExchange(c.config, dxcc, c.definition.myExchangePlan(dxcc, c.station), c.station),
              c.message)
        << c.definition.id() << " " << c.station;
  }
}

TEST(ContestTypeTest, OwnExchangeAndSpokenForms) {
  const auto& dxcc = loadedDxcc();
  auto wpx = cqWpxDefinition().buildContestType(dxcc, "DL1ABC", {});
  EXPECT_EQ(wpx->buildMyExchange(1), "001");
  EXPECT_EQ(wpx->buildMyExchange(1234), "1234");
  EXPECT_EQ(wpx->formatExchangeForAudio("7"), "007");
  EXPECT_EQ(wpx->allowExchangeRegex(), "[0-9]");

  auto cqww = cqWwSsbDefinition().buildContestType(dxcc, "K1ABC", {});
  EXPECT_EQ(cqww->buildMyExchange(9), "05");
  EXPECT_EQ(cqww->formatExchangeForAudio(" 5 "), "05");
  EXPECT_EQ(cqww->formatExchangeForAudio("5A"), "5A");

  auto arrl = arrlDxDefinition().buildContestType(dxcc, "K1ABC", configWith("stateProvince", "ca"));
  EXPECT_EQ(arrl->buildMyExchange(1), "ca");
  EXPECT_EQ(arrl->allowExchangeRegex(), "[0-9A-Za-z]");
  EXPECT_EQ(arrl->formatExchangeForAudio("1500"), "1500");
  auto arrlDx = arrlDxDefinition().buildContestType(dxcc, "DL1ABC", configWith("power", "100"));
  EXPECT_EQ(arrlDx->buildMyExchange(1), "100");
  auto empty = iaruHfDefinition().buildContestType(dxcc, "", {});
  EXPECT_EQ(empty->buildMyExchange(1), "");
}

TEST(ContestTypeTest, ExchangeManagers) {
  const auto& dxcc = loadedDxcc();
  auto wpx = cqWpxDefinition().buildContestType(dxcc, "DL1ABC", {});
  training::SessionRandom random(3);
  for (int i = 0; i < 200; ++i) {
    const int serial = std::stoi(wpx->exchangeManager().generateExchange(random, "K1ABC"));
    EXPECT_GE(serial, 1);
    EXPECT_LE(serial, 3000);
  }
  auto iaru = iaruHfDefinition().buildContestType(dxcc, "DL1ABC", {});
  EXPECT_EQ(iaru->exchangeManager().generateExchange(random, "W6ABC"), "6");
  for (auto [raw, processed] :
       {std::pair{"007", "7"}, std::pair{"000", "0"}, std::pair{" 05", " 05"}, std::pair{"", ""}}) {
    EXPECT_EQ(iaru->exchangeManager().processExchange(raw), processed) << raw;
  }
}

TEST(StationExchangeConfigTest, JsonAndValues) {
  auto config = StationExchangeConfig::decode(R"({"values":{"cqZone":"25","x":1}})");
  EXPECT_EQ(config.values().size(), 1U);
  EXPECT_EQ(config.withValue("cqZone", "  ").values().size(), 0U);
  EXPECT_EQ(config.withValue("power", " 100 ").value("power"), "100");
  EXPECT_EQ(config.encode(), R"({"values":{"cqZone":"25"}})");
  EXPECT_TRUE(StationExchangeConfig::decode(R"({"values":[1]})").values().empty());
}

}  // namespace
}  // namespace voxtrel::contest_type
