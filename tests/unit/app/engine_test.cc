// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/engine.h"

#include <gtest/gtest.h>

#include "platform/file_asset_bundle.h"
#include "platform/scripted_keyboard_hook.h"
#include "support/fake_audio_engine.h"
#include "support/fake_directories_test.h"
#include "support/scoped_env.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;

class EngineTest : public voxtrel::testing::FakeDirectoriesTest {
 protected:
  platform::FileAssetBundle assets{VOXTREL_ASSETS_DIR};
  voxtrel::testing::FakeAudioEngine audioEngine;
  platform::ScriptedKeyboardHook keyboard;
  Engine services{{.directories = directories, .assets = assets, .audioEngine = audioEngine, .keyboard = keyboard}};
};

// The services meet as the boot steps use them: the preferences in the configuration folder, the
// history in the located database, the prefix table cached there, the callsign pool from the assets,
// and the run services once the settings they read are open.
TEST_F(EngineTest, BootStepsFindEveryServiceWiredToTheOthers) {
  // Both accessors depend on the stored settings, so they throw until the preferences are open.
  EXPECT_THROW((void)services.settings(), std::logic_error);
  EXPECT_THROW((void)services.contestManager(), std::logic_error);
  services.openPreferences();
  EXPECT_FALSE(services.contestManager().isContestRunning());
  // Compares addresses: the data manager must use the engine's own settings object, so that a
  // change made through one is seen by the other.
  EXPECT_EQ(&services.dataManager().appSettings, &services.settings());
  EXPECT_THROW(services.openPreferences(), std::logic_error);
  services.settings().setStationCallsign("DL1ABC");
  // The change is written asynchronously; without this wait the file might not be there yet.
  runTask(loop, services.preferences().whenPersisted());
  EXPECT_TRUE(fs::exists(folder / "config" / "settings.json"));

  runTask(loop, services.dxcc().loadDxcc());
  EXPECT_EQ(services.dxcc().findCallsignDxccId("DL1ABC"), 230);
  // Called after the prefix table has loaded, this step is still expected to return an empty
  // result.
  EXPECT_TRUE(runTask(loop, services.openDatabase()).empty());
  db::QsoTableData qso{.runId = "run-1", .callsign = "DL1ABC"};
  // Later checks build on a stored QSO, so a failed insert ends the test here.
  ASSERT_TRUE(runTask(loop, services.database().insertQso(qso)).has_value());
  EXPECT_TRUE(fs::exists(folder / "support" / "db" / "voxtrel_database.sqlite"));
  // Counts rows in the database, not entries in memory, to prove that the loaded table was cached.
  EXPECT_GT(runTask(loop, services.database().allPrefixes()).size(), 1000U);

  runTask(loop, services.callsigns().loadCallsigns());
  EXPECT_FALSE(services.callsigns().callsigns().empty());
}

TEST_F(EngineTest, VerboseLoggingFollowsTheStoredSetting) {
  // The engine has not created the configuration folder yet, and writeFile does not create
  // folders.
  fs::create_directories(folder / "config");
  voxtrel::testing::writeFile(folder / "config" / "settings.json", R"({"setting_verbose_logging": true})");
  // The stored value takes effect while the preferences open; no further call is needed before
  // debug records are enabled.
  services.openPreferences();
  EXPECT_TRUE(logging::log().isEnabled(logging::LogLevel::debug));
}

}  // namespace
}  // namespace voxtrel
