// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/log_bootstrap.h"

#include <gtest/gtest.h>

#include <regex>

#include "logging/session_header.h"
#include "error_handling.h"
#include "support/fake_directories_test.h"

namespace voxtrel::logging {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::readFile;
using voxtrel::testing::runTask;
using voxtrel::testing::writeFile;

// Checks the start of logging: choosing a writable folder, building the session header, running
// numbered boot steps, probing libraries and storage, and the bootstrap that joins these. The
// tests shape the fake directories on disk and then read the captured log text or, for the
// bootstrap, latest.log. Captured text is cleared before each piece of work, so a check cannot be
// met by an earlier record. The bootstrap test flushes before it reads, since records may still be
// waiting in memory.
class LogBootstrapTest : public voxtrel::testing::FakeDirectoriesTest {
 protected:
  std::string captured(const std::function<void()>& work) {
    logged.clear();
    work();
    return logged.text();
  }
};

TEST_F(LogBootstrapTest, LogFolderIsTheFirstWritableCandidate) {
  auto location = resolveLogDirectory(directories);
  EXPECT_EQ(location.directory, folder / "support" / "log");
  EXPECT_EQ(location.fallbackIndex, 0);

  fs::remove_all(folder / "support");
  // A plain file standing where a folder is needed blocks a candidate even for root, whom
  // permission bits would not stop. Blocking support moves the choice to tmp, index 1; blocking
  // tmp and exe as well leaves the working folder, index 3.
  writeFile(folder / "support", "blocked");
  location = resolveLogDirectory(directories);
  EXPECT_EQ(location.directory, folder / "tmp" / "voxtrel" / "log");
  EXPECT_EQ(location.fallbackIndex, 1);

  fs::remove_all(folder / "tmp");
  writeFile(folder / "tmp", "blocked");
  writeFile(folder / "exe", "blocked");
  location = resolveLogDirectory(directories);
  EXPECT_EQ(location.directory, fs::current_path() / "log");
  EXPECT_EQ(location.fallbackIndex, 3);
}

TEST_F(LogBootstrapTest, SessionHeaderHasTenLinesAndIsRecorded) {
  const auto lines = buildSessionHeader(LogLocation{folder / "support" / "log", 0});
  ASSERT_EQ(lines.size(), 10U);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(app=voxtrel version=\d+\.\d+\.\d+\+\S+)"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(cxx=\d+\.\d+\.\d+)"))) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("os=linux "));
  EXPECT_TRUE(lines[3].starts_with("arch=linux_"));
  EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(processors=\d+)")));
  EXPECT_TRUE(lines[5].starts_with("locale="));
  EXPECT_TRUE(lines[6].starts_with("tz="));
  EXPECT_TRUE(lines[7].starts_with("exe="));
  EXPECT_TRUE(lines[8].starts_with("cwd="));
  EXPECT_TRUE(lines[9].ends_with(" fallback_index=0"));
  // Building the header also stores it in the shared session.
  EXPECT_EQ(logSession().headerLines, lines);
  EXPECT_EQ(sessionHeaderText({"a=1", "b=2"}), "# a=1\n# b=2");
}

TEST_F(LogBootstrapTest, BootStepsAreNumberedTimedAndFailuresRaised) {
  BootTrace trace;
  auto quick = []() -> async::Task<int> { co_return 7; };
  auto slow = []() -> async::Task<void> { co_await async::sleep(std::chrono::milliseconds(250)); };
  // It gives up its turn before throwing, so the error comes from a resumed coroutine and not from
  // the first call.
  auto failing = []() -> async::Task<void> {
    co_await async::nextTurn();
    throw std::runtime_error("no sound card");
  };
  const std::string out = captured([&] {
    // step passes on the result of its task, and an exception is logged and then raised again.
    // Durations follow the loop's virtual clock, so they can be compared exactly: 0 ms for the
    // first step and 250 for the sleeping one.
    EXPECT_EQ(runTask(loop, trace.step("first", quick)), 7);
    runTask(loop, trace.step("second", slow));
    EXPECT_THROW(runTask(loop, trace.step("third", failing)), std::runtime_error);
  });
  EXPECT_NE(out.find(R"(msg="BOOT 01 first start")"), std::string::npos);
  EXPECT_NE(out.find(R"(msg="BOOT 01 first ok" durMs=0)"), std::string::npos);
  EXPECT_NE(out.find(R"(msg="BOOT 02 second ok" durMs=250)"), std::string::npos);
  EXPECT_NE(out.find(R"(ERROR boot      msg="BOOT 03 third failed" durMs=0)"), std::string::npos);
  EXPECT_NE(out.find("    error: std::runtime_error: no sound card"), std::string::npos);
  EXPECT_EQ(trace.stepCount(), 3);
}

TEST_F(LogBootstrapTest, RuntimeProbeListsLibrariesBesideTheExecutable) {
  fs::create_directories(folder / "exe");
  for (const char* name : {"libwindow.so", "Libaudio.SO", "README"}) writeFile(folder / "exe" / name, "");
  // A folder is not a library, whatever its ending, so the count stays at two. Names come out in
  // lower case and sorted, and the ending matches in either case.
  fs::create_directories(folder / "exe" / "plugins.so");
  const std::string out = captured([&] { probeRuntimeEnvironment(directories); });
  EXPECT_NE(out.find(R"(library_count=2 libraries="libaudio.so,libwindow.so")"), std::string::npos) << out;

  // A folder that does not exist leads to no record at all, not to a count of zero.
  directories.executable = folder / "missing";
  EXPECT_EQ(captured([&] { probeRuntimeEnvironment(directories); }), "");
}

TEST_F(LogBootstrapTest, StorageProbeDescribesDocumentsAndRoots) {
  directories.docs = folder / "documents";
  fs::create_directories(folder / "documents");
  const std::string out = captured([&] { probeStorageRoots(directories); });
  EXPECT_NE(out.find(R"(msg="storage probe" roots="[{path: )"), std::string::npos) << out;
  EXPECT_NE(out.find("type: directory"), std::string::npos);
  EXPECT_NE(out.find("type: notFound"), std::string::npos);
}

TEST_F(LogBootstrapTest, BootstrapInstallsTheFileLoggerAndTracesFourSteps) {
  BootTrace trace;
  runTask(loop, bootstrapLogging(directories, loop, trace));
  try {
    // The exception is really thrown, not just made, because the stack that the log must show is
    // taken at the throw.
    throw std::runtime_error("late failure");
  } catch (...) {
    handleUncaughtError(std::current_exception());
  }
  runTask(loop, flushLogs());
  const std::string text = readFile(folder / "support" / "log" / "latest.log");
  EXPECT_TRUE(text.starts_with("# app=voxtrel version=")) << text;
  std::size_t at = 0;
  for (const char* step :
       {"BOOT 01 log_ready ok", "BOOT 02 platform ok", "BOOT 03 runtime_env_probe ok", "BOOT 04 storage_probe ok"}) {
    // Each search starts where the last one ended, so the steps must appear in this order. A
    // missing step sets at to npos, and the steps after it fail too.
    at = text.find(step, at);
    EXPECT_NE(at, std::string::npos) << step;
  }
  EXPECT_NE(text.find(R"(msg="log directory resolved" log_dir=)"), std::string::npos);
  EXPECT_NE(text.find(R"(fallback_index=0 mode="release")"), std::string::npos);
  EXPECT_NE(text.find(R"(msg="platform snapshot" os="linux")"), std::string::npos);
  EXPECT_NE(text.find(" cxx=\""), std::string::npos);
  EXPECT_NE(text.find(R"(FATAL crash     msg="Uncaught asynchronous error")"), std::string::npos);
  EXPECT_NE(text.find("    error: std::runtime_error: late failure"), std::string::npos);
  // The stack where it was thrown follows, frame by frame.
  EXPECT_NE(text.find("#0 "), std::string::npos) << text;
}

}  // namespace
}  // namespace voxtrel::logging
