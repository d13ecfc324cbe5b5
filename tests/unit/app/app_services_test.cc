/*
 * Checks AppServices on a virtual loop, with real files in a temporary folder and the real assets.
 * The first test walks the boot steps in order: preferences, prefix table, database, callsigns.
 * The second prepares a settings file before the preferences are opened.
 */
#include "app/app_services.h"

#include <gtest/gtest.h>

#include "support/fake_directories.h"
#include "support/scoped_env.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;

// The services come last, so they are destroyed while the folder, the log capture and the loop
// still exist.
class AppServicesTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
  AppServices services{std::make_unique<voxtrel::testing::FakeDirectories>(folder.path()), VOXTREL_ASSETS_DIR, loop};
};

// The services meet as the boot steps use them: the preferences in the configuration folder, the
// history in the located database, the prefix table cached there, the callsign pool from the assets.
TEST_F(AppServicesTest, BootStepsFindEveryServiceWiredToTheOthers) {
  // The settings are out of reach until the preferences are open, and opening them twice is an
  // error too.
  EXPECT_THROW((void)services.settings(), std::logic_error);
  services.openPreferences();
  EXPECT_THROW(services.openPreferences(), std::logic_error);
  services.settings().setStationCallsign("DL1ABC");
  // Saving is asynchronous, so the file is looked for only after the write has finished.
  runTask(loop, services.preferences().whenPersisted());
  EXPECT_TRUE(fs::exists(folder / "config" / "settings.json"));

  runTask(loop, services.dxcc().loadDxcc());
  EXPECT_EQ(services.dxcc().findCallsignDxccId("DL1ABC"), 230);
  db::QsoTableData qso{.runId = "run-1", .callsign = "DL1ABC"};
  ASSERT_TRUE(runTask(loop, services.database().insertQso(qso)).has_value());
  EXPECT_TRUE(fs::exists(folder / "support" / "db" / "voxtrel_database.sqlite"));
  // The prefixes are read back from the database, which shows that loading the table also stored
  // it.
  EXPECT_GT(runTask(loop, services.database().allPrefixes()).size(), 1000U);

  runTask(loop, services.callsigns().loadCallsigns());
  EXPECT_FALSE(services.callsigns().callsigns().empty());
}

// The file must exist before openPreferences, which applies the stored level to the logger in
// force.
TEST_F(AppServicesTest, VerboseLoggingFollowsTheStoredSetting) {
  fs::create_directories(folder / "config");
  voxtrel::testing::writeFile(folder / "config" / "settings.json", R"({"setting_verbose_logging": true})");
  services.openPreferences();
  EXPECT_TRUE(logging::log().isEnabled(logging::LogLevel::debug));
}

}  // namespace
}  // namespace voxtrel
