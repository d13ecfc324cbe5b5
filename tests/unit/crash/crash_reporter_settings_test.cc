// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/crash_reporter_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_directories.h"
#include "support/scoped_env.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"

namespace voxtrel::crash {
namespace {

constexpr const char* kToken = "ghp_abcdefghijklmnopqrstuvwxyz0123456789";

class CrashReporterSettingsTest : public ::testing::Test {
 protected:
  CrashReporterSettingsTest() {
    for (const char* name :
         {"VOXTREL_CRASH_REPORTER_API_HOST", "VOXTREL_CRASH_REPORTER_OWNER", "VOXTREL_CRASH_REPORTER_REPOSITORY",
          "VOXTREL_CRASH_REPORTER_TOKEN", "VOXTREL_CRASH_REPORTER_CA_FILE"}) {
      env.unset(name);
    }
    std::filesystem::create_directories(*directories.config);
    std::filesystem::create_directories(*directories.executable);
  }
  void write(const std::filesystem::path& path, const std::string& text, std::filesystem::perms perms) {
    std::ofstream(path) << text;
    std::filesystem::permissions(path, perms);
  }

  voxtrel::testing::ScopedEnv env;
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
  voxtrel::testing::FakeDirectories directories{folder.path()};
};

TEST_F(CrashReporterSettingsTest, NothingConfiguredSendsNothing) {
  EXPECT_FALSE(loadCrashReporterSettings(directories).canSend());
}

TEST_F(CrashReporterSettingsTest, TheUsersFileWinsOverTheInstallationsAndTheEnvironmentOverBoth) {
  using std::filesystem::perms;
  write(*directories.executable / "crash-reporter.json",
        R"({"apiHost": "https://api.github.com", "owner": "voxtrel", "repository": "voxtrel", "token": "old"})",
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  write(*directories.config / "crash-reporter.json", std::string(R"({"token": ")") + kToken + R"(", "owner": 5})",
        perms::owner_read | perms::owner_write);
  auto settings = loadCrashReporterSettings(directories);
  EXPECT_TRUE(settings.canSend());
  EXPECT_EQ(settings.owner, "voxtrel") << "a value of the wrong kind is skipped";
  EXPECT_EQ(settings.token, kToken);
  EXPECT_FALSE(logged.contains("other users")) << "the installation's file holds no secret of the user's";

  env.set("VOXTREL_CRASH_REPORTER_API_HOST", "https://127.0.0.1:8443");
  env.set("VOXTREL_CRASH_REPORTER_CA_FILE", "/tmp/ca.pem");
  settings = loadCrashReporterSettings(directories);
  EXPECT_EQ(settings.apiHost, "https://127.0.0.1:8443");
  EXPECT_EQ(settings.caFile, std::filesystem::path("/tmp/ca.pem"));
  EXPECT_FALSE(logged.contains(kToken));
}

TEST_F(CrashReporterSettingsTest, ASharedFileIsWarnedAboutAndPlainHttpRefused) {
  using std::filesystem::perms;
  write(*directories.config / "crash-reporter.json",
        std::string(R"({"apiHost": "http://tracker.example", "owner": "o", "repository": "r", "token": ")") + kToken +
            "\"}",
        perms::owner_read | perms::owner_write | perms::others_read);
  EXPECT_FALSE(loadCrashReporterSettings(directories).canSend());
  EXPECT_TRUE(logged.contains("crash reporter settings can be read by other users"));
  EXPECT_TRUE(logged.contains("crash reporter API host is not HTTPS"));
  // A broken file is named without quoting it: the parser's message would show the text around the fault.
  write(*directories.config / "crash-reporter.json", std::string("{\"token\": \"") + kToken, perms::owner_read);
  (void)loadCrashReporterSettings(directories);
  EXPECT_TRUE(logged.contains("crash reporter settings unreadable"));
  EXPECT_FALSE(logged.contains(kToken));
}

}  // namespace
}  // namespace voxtrel::crash
