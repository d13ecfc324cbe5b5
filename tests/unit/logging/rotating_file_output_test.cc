// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/rotating_file_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/output_capture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::logging {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using voxtrel::testing::readFile;
using voxtrel::testing::TempDir;
using voxtrel::testing::writeFile;

// Drives the rotating log output against a real temporary folder and a virtual clock. Constructing
// the output already tries to open latest.log, write the header and check the size, so a test
// prepares the folder, and captures standard error, before that. Later size checks happen when the
// loop is advanced by a minute, which also retries a failed opening. Records given to an output
// that is not open wait in memory, whereas records that fail while it is open are dropped.
class RotatingFileOutputTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // One byte over the threshold is enough for the check made at opening. It must run before the
  // output is constructed.
  void makeOversizedLatest() {
    std::ofstream out(folder / "latest.log", std::ios::binary);
    out << std::string(RotatingFileOutput::kRotationBytes + 1, 'x');
  }

  // Matches the whole file name, so latest.log and unrelated files are left out. The order is that
  // of the directory listing, which is unspecified.
  std::vector<std::string> rotatedNames() const {
    static const std::regex rotated(R"(\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}-\d{3}\.log)");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      auto name = entry.path().filename().string();
      if (std::regex_match(name, rotated)) names.push_back(name);
    }
    return names;
  }

  TempDir folder;
};

TEST_F(RotatingFileOutputTest, RotatedNameIsLocalTimeWithMilliseconds) {
  const auto name = RotatingFileOutput::rotatedFileName(std::chrono::system_clock::now());
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}-\d{3}\.log)"))) << name;
}

TEST_F(RotatingFileOutputTest, OversizedFileIsRotatedRightAfterOpeningAndTheNewFileHasTheHeader) {
  makeOversizedLatest();
  RotatingFileOutput output(folder.path(), "# header", loop);
  ASSERT_EQ(rotatedNames().size(), 1U);
  // The header is appended to the old file before the size check moves it away: eight characters
  // and a newline make the extra 9 bytes.
  EXPECT_EQ(fs::file_size(folder / rotatedNames()[0]), RotatingFileOutput::kRotationBytes + 1 + 9);
  EXPECT_EQ(readFile(folder / "latest.log"), "# header\n");
}

TEST_F(RotatingFileOutputTest, SizeIsCheckedEveryMinute) {
  RotatingFileOutput output(folder.path(), "# header", loop);
  const std::string bigLine(1024 * 1024, 'y');
  // Six lines of 1 MiB with their newlines pass the threshold, yet writing alone does not rotate;
  // the timer has to fire first.
  for (int i = 0; i < 6; ++i) output.output(LogLevel::warning, {bigLine});
  EXPECT_TRUE(rotatedNames().empty());
  loop.advance(60s);
  EXPECT_EQ(rotatedNames().size(), 1U);
  EXPECT_EQ(readFile(folder / "latest.log"), "# header\n");
}

TEST_F(RotatingFileOutputTest, PruningKeepsTheTenNewestRotatedFilesAndNothingElseIsTouched) {
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 12; ++i) {
    const auto name = folder / ("2025-01-01-00-00-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-000.log");
    writeFile(name, "old");
    // File 00 is 100 hours old and file 11 is 89, so age and name give the same order.
    fs::last_write_time(name, now - std::chrono::hours(100 - i));
  }
  writeFile(folder / "notes.txt", "mine");
  // Far older than the rotated files, so it would be the first to go if pruning went by age
  // without looking at the name.
  fs::last_write_time(folder / "notes.txt", now - std::chrono::hours(1000));
  makeOversizedLatest();

  RotatingFileOutput output(folder.path(), "# header", loop);
  auto names = rotatedNames();
  EXPECT_EQ(names.size(), 10U);
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  // The three oldest (00, 01, 02) went: 12 old + 1 new rotated file, 10 kept.
  for (const char* gone :
       {"2025-01-01-00-00-00-000.log", "2025-01-01-00-00-01-000.log", "2025-01-01-00-00-02-000.log"}) {
    EXPECT_FALSE(fs::exists(folder / gone)) << gone;
  }
}

TEST_F(RotatingFileOutputTest, UncreatableFolderIsReportedAndNothingThrows) {
  // A plain file used as a parent folder makes creation fail for root as well, which permission
  // bits would not do.
  writeFile(folder / "plain-file", "");
  voxtrel::testing::OutputCapture standardError(stderr);
  RotatingFileOutput output(folder / "plain-file" / "log", "# header", loop);
  output.output(LogLevel::error, {"kept waiting"});
  // Two seconds stay short of the next size check, so the record is still queued from the first
  // failed opening.
  loop.advance(2s);
  const std::string errors = standardError.text();
  EXPECT_NE(errors.find("cannot create the log folder"), std::string::npos);
  EXPECT_FALSE(output.isOpen());
  EXPECT_EQ(output.waitingItemCount(), 1U);
}

// A file-size limit makes writes fail as a full disk does, part way through a record.
class FileSizeLimit {
 public:
  // By default SIGXFSZ ends the process. With the signal ignored, the write beyond the limit
  // returns an error the output can report.
  explicit FileSizeLimit(rlim_t bytes) : _handler(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &_previous);
    rlimit limit = _previous;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the handler does; the other way round, a write in between could
    // kill the process.
    setrlimit(RLIMIT_FSIZE, &_previous);
    signal(SIGXFSZ, _handler);
  }

 private:
  rlimit _previous{};
  sighandler_t _handler;
};

TEST_F(RotatingFileOutputTest, FullDiskIsReportedAndTheNextRecordStartsOnAFreshLine) {
  voxtrel::testing::OutputCapture standardError(stderr);
  RotatingFileOutput output(folder.path(), "# header", loop);
  const std::string record(200, 'r');
  {
    // The limit holds for every file the process writes, the captured standard error included.
    FileSizeLimit limit(100);
    output.output(LogLevel::error, {record});
    // The file is already at its limit, so nothing of this line reaches the disk.
    output.output(LogLevel::error, {"second lost line"});
  }
  EXPECT_NE(standardError.text().find("cannot write the log"), std::string::npos) << standardError.text();
  // Lost records are not kept for a retry, unlike those that wait for a log that has not been
  // opened.
  EXPECT_EQ(output.waitingItemCount(), 0U);
  output.output(LogLevel::error, {"after the disk has room"});
  // The header takes 9 of the 100 bytes, leaving 91 for the record. The newline after this
  // fragment is written ahead of the next record, which would otherwise continue the broken line.
  EXPECT_EQ(readFile(folder / "latest.log"), "# header\n" + record.substr(0, 91) + "\nafter the disk has room\n");
}

// A pipe named like the log would block an ordinary open until somebody reads it.
TEST_F(RotatingFileOutputTest, SomethingOtherThanAFileAtTheLogPathIsRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo((folder / "latest.log").c_str(), 0600), 0);
  voxtrel::testing::OutputCapture standardError(stderr);
  RotatingFileOutput output(folder.path(), "# header", loop);
  output.output(LogLevel::error, {"waits"});
  EXPECT_FALSE(output.isOpen());
  EXPECT_NE(standardError.text().find("not a regular file"), std::string::npos);
  EXPECT_EQ(output.waitingItemCount(), 1U);
}

TEST_F(RotatingFileOutputTest, ReadOnlyFolderIsReported) {
  // Root ignores the permission bits, so the folder would be writable if the body ran with root's
  // rights.
  voxtrel::testing::asUnprivilegedUser([&] {
    fs::create_directories(folder / "log");
    // The folder can be listed and entered, but without the write bit latest.log cannot be created
    // in it.
    fs::permissions(folder / "log", fs::perms::owner_read | fs::perms::owner_exec);
    voxtrel::testing::OutputCapture standardError(stderr);
    RotatingFileOutput output(folder / "log", "# header", loop);
    const std::string errors = standardError.text();
    EXPECT_NE(errors.find("cannot open the log file"), std::string::npos);
    EXPECT_FALSE(output.isOpen());
  });
}

TEST_F(RotatingFileOutputTest, FolderThatBecomesWritableIsOpenedAtTheNextSizeCheck) {
  writeFile(folder / "blocker", "");
  voxtrel::testing::OutputCapture standardError(stderr);
  RotatingFileOutput output(folder / "blocker", "# header", loop);
  output.output(LogLevel::info, {"waited"});
  // With the obstacle gone, the check after a minute creates the folder, then writes the header
  // and the waiting record in that order.
  fs::remove(folder / "blocker");
  loop.advance(60s);
  EXPECT_EQ(readFile(folder / "blocker" / "latest.log"), "# header\nwaited\n");
}

}  // namespace
}  // namespace voxtrel::logging
