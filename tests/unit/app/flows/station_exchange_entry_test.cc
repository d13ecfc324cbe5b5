// SPDX-License-Identifier: GPL-3.0-or-later
// The station's own exchange typed in one go, as voxtrel-sim's --exchange takes it, over real settings and
// the real prefix table: what it stores is what RUN then checks.
#include "app/flows/station_exchange_entry.h"

#include <gtest/gtest.h>

#include "app/views/settings_check.h"
#include "platform/json_file_preferences_store.h"
#include "support/loaded_dxcc.h"
#include "support/temp_dir.h"

namespace voxtrel::app {
namespace {

// Enters a station's exchange as one line of values, then looks at both the problem returned and
// what the settings hold. Each test gets its own folder, a store loaded from it and settings built
// on that store, so nothing typed in one test reaches another. The members are declared in the
// order they depend on each other.
class StationExchangeEntryTest : public ::testing::Test {
 protected:
  voxtrel::testing::TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder.path()).store;
  settings::AppSettings settings{*store};
  const dxcc::DxccManager& dxcc = voxtrel::testing::loadedDxcc();
};

TEST_F(StationExchangeEntryTest, ValuesOfTheWrongNumberOrThatAFieldRefusesAreSaidAndAGoodOneLetsRunStart) {
  struct Case {
    const char* values;
    const char* problem;  // empty when it can be sent
  };
  // The cases share one settings object, so the good line comes last: once it is stored, the check
  // for a still incomplete exchange would no longer hold.
  const Case cases[] = {
      {"A 85", "ARRL-SS-SSB from K1ABC sends 3 value(s): Precedence, Check, Section"},
      {"A 85 CT MA", "ARRL-SS-SSB from K1ABC sends 3 value(s): Precedence, Check, Section"},
      {"Z 85 CT", "Precedence"},
      {"A 85 CT", ""},
  };
  // With callsign and contest in place, the exchange is what keeps the settings incomplete.
  settings.setStationCallsign("K1ABC");
  settings.setContestId("ARRL-SS-SSB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    const auto problem = enterStationExchange(settings, dxcc, "ARRL-SS-SSB", "K1ABC", c.values);
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, std::nullopt);
      EXPECT_TRUE(checkSettingsComplete(settings, dxcc).empty());
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      EXPECT_FALSE(checkSettingsComplete(settings, dxcc).empty());
    }
  }
  EXPECT_EQ(settings.stationExchangeConfig("ARRL-SS-SSB").value("section"), "CT");
}

// "B 99" has two values where three are needed. The earlier check of 70 must survive and
// precedence must stay unset, so storing even the first value before counting would show.
TEST_F(StationExchangeEntryTest, ValuesOfTheWrongNumberStoreNothing) {
  settings.setStationExchangeValue("ARRL-SS-SSB", "check", "70");
  ASSERT_TRUE(enterStationExchange(settings, dxcc, "ARRL-SS-SSB", "K1ABC", "B 99").has_value());
  EXPECT_EQ(settings.stationExchangeConfig("ARRL-SS-SSB").value("check"), "70");
  EXPECT_EQ(settings.stationExchangeConfig("ARRL-SS-SSB").value("precedence"), std::nullopt);
}

}  // namespace
}  // namespace voxtrel::app
