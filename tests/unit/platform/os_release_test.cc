// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of the release file, for the session header and the crash report alike.
#include "platform/os_release.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_dir.h"

namespace voxtrel::platform {
namespace {

TEST(OsReleaseTest, ValuesAreUnquotedAsTheFileWritesThem) {
  voxtrel::testing::TempDir folder;
  std::ofstream(folder.path() / "os-release") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                                 "NAME='Debian'\n"
                                                 "  # a comment\n"
                                                 "VARIANT=\"say \\\"hi\\\"\"\n"
                                                 "ID=debian\n"
                                                 "no equals sign\n"
                                                 "EMPTY=\n";
  EXPECT_EQ(readOsRelease(folder.path() / "os-release"), (OsRelease{{"EMPTY", ""},
                                                                    {"ID", "debian"},
                                                                    {"NAME", "Debian"},
                                                                    {"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
                                                                    {"VARIANT", "say \"hi\""}}));
}

// Neither a missing file nor one that is not a file holds up whoever asks: a FIFO is never waited on.
TEST(OsReleaseTest, WhatIsNotAReadableFileGivesNoEntries) {
  voxtrel::testing::TempDir folder;
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
  EXPECT_TRUE(readOsRelease(folder.path() / "fifo").empty());
  EXPECT_TRUE(readOsRelease(folder.path() / "missing").empty());
  EXPECT_TRUE(readOsRelease(folder.path()).empty());
}

}  // namespace
}  // namespace voxtrel::platform
