// SPDX-License-Identifier: GPL-3.0-or-later
// The crashes nothing can catch, each in a child process: the record in the log, the marker, the end with
// the same signal, and the crash page's report at the next start.
#include "crash/fatal_errors.h"

#include <gtest/gtest.h>

#include <csignal>

#include "common/read_file.h"
#include "support/temp_dir.h"

namespace voxtrel::crash {
namespace {

class FatalErrorsTest : public ::testing::Test {
 protected:
  // Forked without a new start, so the child writes where this fixture's folder is.
  FatalErrorsTest() { GTEST_FLAG_SET(death_test_style, "fast"); }

  std::string log() const { return readWholeFile(folder.path() / "latest.log", 1 << 20); }

  voxtrel::testing::TempDir folder;
  std::filesystem::path logFile = folder.path() / "latest.log";
  std::filesystem::path marker = folder.path() / "crash-marker";
};

TEST_F(FatalErrorsTest, EachFatalSignalIsRecordedAndEndsTheProcessWithItself) {
  for (const auto& [signal, name] :
       {std::pair{SIGSEGV, "SIGSEGV"}, std::pair{SIGBUS, "SIGBUS"}, std::pair{SIGFPE, "SIGFPE"},
        std::pair{SIGILL, "SIGILL"}, std::pair{SIGABRT, "SIGABRT"}}) {
    std::filesystem::remove(logFile);
    EXPECT_EXIT(
        {
          installFatalErrorHandlers(logFile, marker);
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "")
        << name;
    const std::string text = log();
    EXPECT_NE(text.find(std::string("FATAL crash     msg=\"Fatal signal\" signal=\"") + name + "\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("  backtrace:\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n"));
  }
  const auto previous = takePreviousCrash(marker, {{"id", "debian"}}, {{"version", "0.1.0"}});
  ASSERT_TRUE(previous.has_value());
  EXPECT_EQ(previous->errorType, "voxtrel::PreviousSessionCrash");
  EXPECT_TRUE(previous->errorText.starts_with("voxtrel::PreviousSessionCrash: Fatal signal SIGABRT at 20"))
      << previous->errorText;
  EXPECT_TRUE(previous->errorText.ends_with("(previous session)"));
  EXPECT_TRUE(previous->stackTrace.has_value());
  EXPECT_FALSE(std::filesystem::exists(marker)) << "offered once";
  EXPECT_FALSE(takePreviousCrash(marker, {}, {}).has_value());
}

TEST_F(FatalErrorsTest, AnUnexpectedTerminateLeavesItsReasonAndOneRecordOnly) {
  EXPECT_EXIT(
      {
        installFatalErrorHandlers(logFile, marker);
        try {
          throw std::runtime_error("no one caught this");
        } catch (...) {
          std::terminate();
        }
      },
      ::testing::KilledBySignal(SIGABRT), "");
  // The abort that ends a terminate is not reported a second time as a fatal signal.
  EXPECT_FALSE(std::filesystem::exists(logFile) && log().find("Fatal signal") != std::string::npos);
  const auto previous = takePreviousCrash(marker, {}, {});
  ASSERT_TRUE(previous.has_value());
  EXPECT_NE(previous->errorText.find("Unexpected termination: std::runtime_error: no one caught this"),
            std::string::npos)
      << previous->errorText;
  EXPECT_NE(previous->stackTrace.value_or("").find("#0 "), std::string::npos);
}

}  // namespace
}  // namespace voxtrel::crash
