// SPDX-License-Identifier: GPL-3.0-or-later
// Temporaries a process holds: what a killed process left is removed at the next start, what a living one
// holds is never, and nothing outside the program's own names or behind a link is touched.
#include "platform/held_temporary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "support/temp_dir.h"

namespace voxtrel::platform {
namespace {
namespace fs = std::filesystem;

const std::vector<std::string> kOurs{"ours-file-", "ours-folder-"};

// The names `parent` holds, sorted.
std::vector<std::string> namesIn(const fs::path& parent) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(parent)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// A process that makes a held file and folder in `parent` and is killed before it can remove them.
void killedHolder(const fs::path& parent) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Made and never destroyed: the process ends as a kill would end it, without its destructors.
    new HeldTemporaryFile(parent, "ours-file-", ".run", "a run");
    new HeldTemporaryFolder(parent, "ours-folder-");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST(HeldTemporaryTest, WhatAKilledProcessLeftIsRemovedAndWhatIsHeldIsKept) {
  const testing::TempDir parent;
  killedHolder(parent.path());
  ASSERT_EQ(namesIn(parent.path()).size(), 2U);
  std::optional<HeldTemporaryFile> file(std::in_place, parent.path(), "ours-file-", ".run", "mine");
  std::optional<HeldTemporaryFolder> folder(std::in_place, parent.path(), "ours-folder-");
  testing::writeFile(folder->path() / "inside", "x");
  testing::writeFile(parent / "ours-file-unheld.run", "an older program's, held by nobody");
  testing::writeFile(parent / "someone-elses", "x");
  fs::create_directories(parent / "elsewhere");
  testing::writeFile(parent / "elsewhere" / "kept", "x");
  fs::create_symlink(parent / "elsewhere", parent / "ours-folder-link");

  const auto removed = removeAbandonedTemporaries(parent.path(), kOurs);
  EXPECT_EQ(removed.size(), 3U);
  const std::vector<std::string> kept{file->path().filename().string(), folder->path().filename().string(), "elsewhere",
                                      "ours-folder-link", "someone-elses"};
  auto expected = kept;
  std::ranges::sort(expected);
  EXPECT_EQ(namesIn(parent.path()), expected);
  EXPECT_EQ(testing::readFile(file->path()), "mine");
  EXPECT_TRUE(fs::exists(folder->path() / "inside"));
  EXPECT_TRUE(fs::exists(parent / "elsewhere" / "kept"));

  // Given up by their holder, they go with it.
  const fs::path filePath = file->path();
  const fs::path folderPath = folder->path();
  file.reset();
  folder.reset();
  EXPECT_FALSE(fs::exists(filePath));
  EXPECT_FALSE(fs::exists(folderPath));
}

}  // namespace
}  // namespace voxtrel::platform
