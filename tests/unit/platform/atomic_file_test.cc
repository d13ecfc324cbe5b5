// SPDX-License-Identifier: GPL-3.0-or-later
// A file written whole or not at all: nothing of a temporary is left beside it, the program's own state
// is its user's alone, and a document he saves has the permissions his umask gives.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace voxtrel::platform {
namespace {
namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

TEST(AtomicFileTest, PermissionsFollowWhatTheFileIs) {
  const testing::TempDir folder;
  const mode_t previous = ::umask(027);
  writeFileAtomically(folder / "state.json", "{}");
  writeFileAtomically(folder / "export.log", "QSO", FileAccess::asUmaskAllows);
  ::umask(previous);
  EXPECT_EQ(modeOf(folder / "state.json"), 0600U);
  EXPECT_EQ(modeOf(folder / "export.log"), 0640U);
  EXPECT_EQ(testing::readFile(folder / "export.log"), "QSO");
}

TEST(AtomicFileTest, ReplacesTheTargetAndLeavesNothingBeside) {
  const testing::TempDir folder;
  writeFileAtomically(folder / "a.txt", "old");
  writeFileAtomically(folder / "a.txt", "new");
  EXPECT_EQ(testing::readFile(folder / "a.txt"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  // A name without a folder is in the current one.
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  writeFileAtomically("relative.txt", "here");
  fs::current_path(before);
  EXPECT_EQ(testing::readFile(folder / "relative.txt"), "here");
}

}  // namespace
}  // namespace voxtrel::platform
