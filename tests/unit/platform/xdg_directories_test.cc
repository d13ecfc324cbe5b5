// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xdg_directories.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace voxtrel::platform {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::ScopedEnv;
using voxtrel::testing::TempDir;
using voxtrel::testing::writeFile;

// Checks where the program looks for its folders under a temporary home. The constructor body sets
// the environment after the directories member already exists, and tests change it again between
// calls, so lookups have to read the variables and user-dirs.dirs anew instead of remembering
// them.
class XdgDirectoriesTest : public ::testing::Test {
 protected:
  XdgDirectoriesTest() {
    env.set("HOME", home.path().string()).unset("XDG_DATA_HOME").unset("XDG_CONFIG_HOME").unset("TMPDIR");
  }
  TempDir home;
  ScopedEnv env;
  XdgDirectories directories;
};

TEST_F(XdgDirectoriesTest, BaseDirectoriesFollowTheEnvironment) {
  EXPECT_EQ(directories.applicationSupport(), home.path() / ".local/share/com.voxtrel.app");
  EXPECT_EQ(directories.applicationConfig(), home.path() / ".config/com.voxtrel.app");
  EXPECT_EQ(directories.temporary(), fs::path("/tmp"));
  // An absolute path replaces the default base, while the relative XDG_CONFIG_HOME is ignored and
  // the folder under HOME stays in use.
  env.set("XDG_DATA_HOME", "/data").set("XDG_CONFIG_HOME", "relative/ignored").set("TMPDIR", "/scratch");
  EXPECT_EQ(directories.applicationSupport(), fs::path("/data/com.voxtrel.app"));
  EXPECT_EQ(directories.applicationConfig(), home.path() / ".config/com.voxtrel.app");
  EXPECT_EQ(directories.temporary(), fs::path("/scratch"));
  // With both variables gone there is no base to build on, and the lookup throws instead of giving
  // a relative path.
  env.unset("HOME").unset("XDG_DATA_HOME");
  EXPECT_THROW((void)directories.applicationSupport(), DirectoryLookupError);
}

TEST_F(XdgDirectoriesTest, DocumentsComeFromUserDirs) {
  EXPECT_FALSE(directories.documents().has_value());
  fs::create_directories(home.path() / ".config");
  writeFile(home.path() / ".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(directories.documents(), home.path() / "Dokumente");
  // An entry that names the home folder itself counts as having no documents folder.
  writeFile(home.path() / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
  EXPECT_FALSE(directories.documents().has_value());
  writeFile(home.path() / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  EXPECT_EQ(directories.documents(), fs::path("/srv/docs"));
}

TEST_F(XdgDirectoriesTest, ExecutableFolderIsWhereTheTestRuns) {
  // Depends on the name of the test program, so renaming that target breaks this check.
  EXPECT_TRUE(fs::exists(directories.executableFolder() / "voxtrel-unit-tests"));
}

}  // namespace
}  // namespace voxtrel::platform
