// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>

#include "logging/app_logger.h"
#include "logging/console_capture.h"
#include "support/output_capture.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::logging {
namespace {
using namespace std::chrono_literals;
using voxtrel::testing::readFile;
using voxtrel::testing::TempDir;

// Checks the logger that writes latest.log: which records wait in memory, what sends them to disk,
// and the recent records that an error writes out again as a context dump. Info records wait for a
// timer or a full queue, while warnings and errors go to the file at once. Tests read the file
// itself, so they move the virtual clock or flush before they look for a waiting record. flushNow
// also closes the file, and records logged after it are lost. A console-only logger is checked at
// the end.
constexpr const char* kHeader = "# app=voxtrel version=test+1\n# cxx=12.2.0";

int countOccurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

class FileBackedLoggerTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  std::string logText() const { return readFile(folder / "latest.log"); }

  // Declared before logger so that the folder exists when the file is opened and, as members are
  // destroyed in reverse order, outlives the logger that writes into it.
  TempDir folder;
  std::unique_ptr<AppLogger> logger = AppLogger::fileBacked(folder.path(), kHeader, loop);
};

TEST_F(FileBackedLoggerTest, InfoWaitsForTheWriteTimerButWarningsGoAtOnce) {
  EXPECT_EQ(logText(), std::string(kHeader) + "\n");
  logger->info("Answer served", "contest.answer", {{"questionIndex", 1}});
  EXPECT_EQ(logText().find("Answer served"), std::string::npos);
  loop.advance(2s);
  EXPECT_NE(logText().find(R"(INFO  contest.answermsg="Answer served" questionIndex=1)"), std::string::npos);

  logger->warn("slow", "db");
  EXPECT_NE(logText().find(R"(WARN  db        msg="slow")"), std::string::npos);
}

TEST_F(FileBackedLoggerTest, MoreThanTwoThousandWaitingItemsAreWrittenAtOnce) {
  // The limit must be exceeded, not just reached: 2000 records still wait, and the 2001st sends
  // them all to the file without the clock moving.
  for (int i = 0; i < 2000; ++i) logger->info("tick", "audio");
  EXPECT_EQ(countOccurrences(logText(), "tick"), 0);
  logger->info("tick", "audio");
  EXPECT_EQ(countOccurrences(logText(), "tick"), 2001);
}

TEST_F(FileBackedLoggerTest, ErrorIsFollowedByAContextDumpEndingWithItself) {
  logger->info("first", "boot");
  logger->info("second", "boot");
  logger->error("broken", "db", {.error = std::runtime_error("disk gone"), .fields = {{"table", "qso_table"}}});
  const std::string text = logText();
  const auto dump = text.find("--- CONTEXT DUMP (3 entries) ---");
  ASSERT_NE(dump, std::string::npos);
  const std::string tail = text.substr(dump);
  EXPECT_LT(tail.find("first"), tail.find("second"));
  EXPECT_LT(tail.find("second"), tail.find("broken"));
  EXPECT_NE(tail.find("    error: std::runtime_error: disk gone"), std::string::npos);
  EXPECT_TRUE(tail.ends_with("--- END CONTEXT DUMP ---\n"));

  // A dump empties the buffer, so this one holds just the fatal record and does not repeat the
  // three from before.
  logger->fatal("again", "crash");
  EXPECT_NE(logText().find("--- CONTEXT DUMP (1 entries) ---"), std::string::npos);
}

TEST_F(FileBackedLoggerTest, ContextBufferKeepsTheLastTwoHundredRecords) {
  // Records 0 to 200 are logged and 0 falls out. The error enters the buffer before the dump and
  // pushes out record 1, leaving 2 to 200 and itself: 200 entries. The closing quote in the
  // searches keeps record 1 from matching record 10.
  for (int i = 0; i < 201; ++i) logger->info("record " + std::to_string(i), "boot");
  EXPECT_EQ(logger->contextBuffer()->size(), 200U);
  logger->error("failure", "boot");
  const std::string text = logText();
  const std::string dump = text.substr(text.find("--- CONTEXT DUMP (200 entries) ---"));
  EXPECT_EQ(dump.find("record 0\""), std::string::npos);
  EXPECT_EQ(dump.find("record 1\""), std::string::npos);
  EXPECT_NE(dump.find("record 2\""), std::string::npos);
}

TEST_F(FileBackedLoggerTest, SetVerboseLowersAndRestoresTheThreshold) {
  logger->debug("hidden", "audio");
  logger->setVerbose(true);
  logger->debug("shown", "audio");
  logger->setVerbose(false);
  logger->debug("hidden again", "audio");
  loop.advance(2s);
  const std::string text = logText();
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_NE(text.find(R"(DEBUG audio     msg="shown")"), std::string::npos);
  EXPECT_NE(text.find(R"(msg="log level updated" verbose=true level="trace")"), std::string::npos);
  EXPECT_NE(text.find(R"(msg="log level updated" verbose=false level="info")"), std::string::npos);
}

TEST_F(FileBackedLoggerTest, FlushWritesWhatWaitsAndLaterRecordsAreDropped) {
  logger->info("before flush", "exit");
  logger->flushNow();
  logger->warn("after flush", "exit");
  const std::string text = logText();
  EXPECT_NE(text.find("before flush"), std::string::npos);
  EXPECT_EQ(text.find("after flush"), std::string::npos);
  EXPECT_FALSE(logger->fileOutput()->isOpen());
}

TEST_F(FileBackedLoggerTest, EachRunAppendsWithItsOwnHeader) {
  logger->warn("first run", "boot");
  // The old logger must go first. Plain assignment would build the new one, and open the same
  // file, while the old one still held it.
  logger.reset();
  logger = AppLogger::fileBacked(folder.path(), kHeader, loop);
  logger->warn("second run", "boot");
  const std::string text = logText();
  EXPECT_EQ(countOccurrences(text, "# app=voxtrel"), 2);
  EXPECT_LT(text.find("first run"), text.rfind("# app=voxtrel"));
}

TEST_F(FileBackedLoggerTest, CapturedConsolePrintsBecomeDebugRecords) {
  {
    // Captured prints go to log(), so the override is installed before the capture and, by reverse
    // destruction, removed after it.
    ScopedLoggerOverride installed(*logger);
    ConsoleCapture capture;
    std::cout << "dropped at info" << std::endl;
    log().setVerbose(true);
    std::cout << "kept when verbose" << std::endl;
  }
  logger->flushNow();
  const std::string text = logText();
  EXPECT_EQ(text.find("dropped at info"), std::string::npos);
  EXPECT_NE(text.find(R"(DEBUG stdout    msg="kept when verbose")"), std::string::npos);
}

TEST(ConsoleOnlyLoggerTest, WritesLinesToStandardOutputWithoutDump) {
  auto logger = AppLogger::consoleOnly();
  voxtrel::testing::OutputCapture standardOutput(stdout);
  // A plain string is printed as it is, without the type name that an exception gets.
  logger->error("failed", "db", {.error = "boom"});
  const std::string out = standardOutput.text();
  EXPECT_NE(out.find(R"(ERROR db        msg="failed")"), std::string::npos);
  EXPECT_NE(out.find("    error: boom\n"), std::string::npos);
  EXPECT_EQ(out.find("CONTEXT DUMP"), std::string::npos);
  EXPECT_EQ(logger->contextBuffer(), nullptr);
}

}  // namespace
}  // namespace voxtrel::logging
