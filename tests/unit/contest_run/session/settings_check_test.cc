// The check RUN makes before a run starts, over real settings and the real prefix table.
#include "contest_run/session/settings_check.h"

#include <gtest/gtest.h>

#include "db/app_database.h"
#include "platform/json_file_preferences_store.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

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

TEST_F(SettingsCheckTest, NamesTheFirstMissingSettingInOrder) {
  EXPECT_EQ(checkSettingComplete(settings, dxcc), "Please set station callsign");
  settings.setStationCallsign("DL1ABC");
  EXPECT_EQ(checkSettingComplete(settings, dxcc), "Duration must be set and greater than 0");
  settings.setContestDuration(30);
  EXPECT_EQ(checkSettingComplete(settings, dxcc), "");
  // A DX station in ARRL DX sends its power, which has no default.
  settings.setContestId("ARRL-DX");
  EXPECT_EQ(checkSettingComplete(settings, dxcc), "Please set Power");
  settings.setStationExchangeValue("ARRL-DX", "power", "100");
  EXPECT_EQ(checkSettingComplete(settings, dxcc), "");
}

}  // namespace
}  // namespace voxtrel::contest_run
