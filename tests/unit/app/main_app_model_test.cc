// SPDX-License-Identifier: GPL-3.0-or-later
// The boot sequence over real services in a temporary profile: its traced steps, the ready and failed
// states and the warnings it collects.
#include "app/main_app_model.h"

#include <gtest/gtest.h>

#include "platform/file_asset_bundle.h"
#include "platform/scripted_keyboard_hook.h"
#include "support/fake_directories.h"
#include "support/scoped_env.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;

// Boots the application model over a temporary profile and checks the state it ends in, the log it
// leaves and the warning it carries. Each test sets the environment and any files first, then
// calls boot, which builds the services, runs the load to its end on the virtual loop and returns
// the final state. The services are gone by then, so the tests judge by that state and the
// captured log.
class MainAppModelTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The locals are declared so that each outlives what is built on it: the model goes first, then
  // the engine, then the parts the engine was given. The state is returned by value because the
  // model does not survive the call.
  StartupState boot(const fs::path& assets) {
    voxtrel::testing::FakeDirectories directories(folder.path());
    platform::FileAssetBundle bundle(assets);
    audio::SdlAudioEngine soundCard(loop);
    platform::ScriptedKeyboardHook keyboard;
    Engine engine({.directories = directories, .assets = bundle, .audioEngine = soundCard, .keyboard = keyboard});
    logging::BootTrace trace;
    std::vector<StartupState::Kind> seen;
    MainAppModel model(engine, soundCard, trace, [&](const StartupState& state) { seen.push_back(state.kind); });
    // Loading is the state before load runs. The observer is not told of it, which is why two
    // states are expected below and not three.
    EXPECT_EQ(model.state().kind, StartupState::Kind::loading);
    voxtrel::testing::runTask(loop, model.load());
    // The page shows once the settings are read, before the rest is loaded; then the end is told once.
    EXPECT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen.front(), StartupState::Kind::shown);
    return model.state();
  }

  voxtrel::testing::ScopedEnv env;
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
};

TEST_F(MainAppModelTest, EveryStepIsTracedThenTheApplicationIsReady) {
  // This has to be set before boot, which creates the sound card and runs the audio step.
  env.set("VOXTREL_DISABLE_AUDIO", "1");
  const StartupState state = boot(VOXTREL_ASSETS_DIR);
  EXPECT_EQ(state.kind, StartupState::Kind::ready);
  EXPECT_FALSE(state.warning);
  const std::vector<std::string> steps{"01 soloud_init", "02 prefs_ready", "03 worker_manager_init",
                                       "04 db_ready",    "05 dxcc_loaded", "06 callsign_loaded"};
  for (const auto& step : steps) {
    EXPECT_TRUE(logged.contains("BOOT " + step + " start")) << step;
    EXPECT_TRUE(logged.contains("BOOT " + step + " ok")) << step;
  }
  EXPECT_TRUE(logged.contains(R"(msg="SoLoud init skipped by environment")"));
  EXPECT_EQ(logged.count(R"(msg="application ready")"), 1U);
}

TEST_F(MainAppModelTest, AMissingCallsignPoolFailsStartUpWithItsReason) {
  env.set("VOXTREL_DISABLE_AUDIO", "1");
  // An empty folder stands in for the assets. The failure is expected at callsign_loaded, the last
  // of the six steps, and must come back as a state: an exception out of load would end the test
  // before it could look at one.
  voxtrel::testing::TempDir emptyAssets;
  const StartupState state = boot(emptyAssets.path());
  EXPECT_EQ(state.kind, StartupState::Kind::failed);
  EXPECT_FALSE(state.error.empty());
  EXPECT_TRUE(logged.contains("callsign_loaded failed"));
  EXPECT_TRUE(logged.contains(R"(msg="startup failed")"));
  EXPECT_FALSE(logged.contains("application ready"));
}

TEST_F(MainAppModelTest, ADatabaseWarningIsCarriedToTheReadyState) {
  env.set("VOXTREL_DISABLE_AUDIO", "1");
  // No data folder can be written: the database falls back to memory and says so.
  fs::create_directories(folder / "support");
  fs::create_directories(folder / "tmp");
  fs::create_directories(folder / "exe");
  // A plain file named db keeps a folder of that name from being made. All three places are
  // blocked, since one left open could take the database and no warning would come.
  voxtrel::testing::writeFile(folder / "support" / "db", "a file where the folder should be");
  voxtrel::testing::writeFile(folder / "tmp" / "db", "a file");
  voxtrel::testing::writeFile(folder / "exe" / "db", "a file");
  const StartupState state = boot(VOXTREL_ASSETS_DIR);
  ASSERT_EQ(state.kind, StartupState::Kind::ready);
  // The warning is optional, so the test stops here if there is none, before the next line
  // dereferences it.
  ASSERT_TRUE(state.warning);
  EXPECT_FALSE(state.warning->empty());
}

}  // namespace
}  // namespace voxtrel
