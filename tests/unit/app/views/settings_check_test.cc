// SPDX-License-Identifier: GPL-3.0-or-later
// The check RUN makes before a run starts, over real settings and the real prefix table.
#include "app/views/settings_check.h"

#include <gtest/gtest.h>

#include "db/app_database.h"
#include "platform/json_file_preferences_store.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::app {
namespace {

using Card = SettingProblem::Card;

class SettingsCheckTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  SettingsCheckTest() { voxtrel::testing::runTask(loop, dxcc.loadDxcc()); }

  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder.path()).store;
  settings::AppSettings settings{*store};
  std::unique_ptr<db::AppDatabase> database = db::AppDatabase::atPath(std::nullopt);
  dxcc::DxccManager dxcc{*database};
};

TEST_F(SettingsCheckTest, NamesEveryMissingSettingAtOnceInTheOrderTheyAreLaidOut) {
  // A new profile runs ten minutes; only the callsign is missing.
  EXPECT_EQ(checkSettingsComplete(settings, dxcc),
            (std::vector<SettingProblem>{{Card::station, "Callsign", "Please set station callsign"}}));
  settings.setContestDuration(0);
  settings.setStationCallsign("HELLO");
  EXPECT_EQ(
      checkSettingsComplete(settings, dxcc),
      (std::vector<SettingProblem>{{Card::station, "Callsign", "Please enter a valid station callsign, such as K1ABC"},
                                   {Card::options, "Duration (min)", "Duration must be set and greater than 0"}}));
  settings.setStationCallsign("DL1ABC");
  settings.setContestDuration(30);
  EXPECT_TRUE(checkSettingsComplete(settings, dxcc).empty());
  // A DX station in ARRL DX sends its power, which has no default.
  settings.setContestId("ARRL-DX");
  EXPECT_EQ(checkSettingsComplete(settings, dxcc),
            (std::vector<SettingProblem>{{Card::station, "Power", "Please set Power"}}));
  settings.setStationExchangeValue("ARRL-DX", "power", "100");
  EXPECT_TRUE(checkSettingsComplete(settings, dxcc).empty());
  // A contest closed to the station is mended in the contest's card.
  settings.setContestId("ARRL-SS-SSB");
  EXPECT_EQ(checkSettingsComplete(settings, dxcc),
            (std::vector<SettingProblem>{{Card::contest, "Name", "ARRL Sweepstakes is not open to DL1ABC"}}));
}

}  // namespace
}  // namespace voxtrel::app
