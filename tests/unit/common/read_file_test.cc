// SPDX-License-Identifier: GPL-3.0-or-later
// Files read whole are read only when they are regular files within their limit: nothing waits on a FIFO,
// reads a device or takes a huge file into memory.
#include "common/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;

// Turns the outcome of a read into one string: empty when it succeeds, the error's reason when it
// is refused. An exception of another type is not caught here and fails the test.
std::string reasonFor(const fs::path& path, std::size_t limit) {
  try {
    (void)readWholeFile(path, limit);
    return "";
  } catch (const UnreadableFile& error) {
    return error.reason();
  }
}

TEST(ReadFileTest, OnlyRegularFilesWithinTheirLimitAreRead) {
  const testing::TempDir folder;
  testing::writeFile(folder / "small", "abc");
  testing::writeFile(folder / "exact", std::string(1024, 'x'));
  testing::writeFile(folder / "sparse", "");
  // Sets the length to 2 GiB without writing any data.
  fs::resize_file(folder / "sparse", 2ULL << 30);
  // Nobody opens the other end, so a plain blocking open for reading would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  // The link points to itself, so following it ends in the system's own error, whose text the
  // table expects.
  fs::create_symlink(folder / "loop", folder / "loop");
  fs::create_symlink("/dev/zero", folder / "zero");
  fs::create_directory(folder / "folder");
  const std::pair<fs::path, std::string> cases[] = {
      {folder / "small", ""},
      {folder / "exact", ""},
      {folder / "sparse", "larger than 1 KB"},
      {folder / "fifo", "not a regular file"},
      {folder / "loop", "Too many levels of symbolic links"},
      {folder / "zero", "not a regular file"},
      {folder / "folder", "not a regular file"},
      {folder / "missing", "No such file or directory"},
  };
  // "exact" holds 1024 bytes, the very limit, so the limit itself is still allowed.
  for (const auto& [path, reason] : cases) EXPECT_EQ(reasonFor(path, 1024), reason) << path;
  EXPECT_EQ(readWholeFile(folder / "small", 1024), "abc");
  EXPECT_EQ(readWholeFile(folder / "exact", 1024).size(), 1024U);
}

TEST(ReadFileTest, LimitsAreSaidAsPeopleSayThem) {
  EXPECT_EQ(sizeText(64 * 1024), "64 KB");
  EXPECT_EQ(sizeText(24 * 1024 * 1024), "24 MB");
}

}  // namespace
}  // namespace voxtrel
