// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostic summary, the log archive and the two user actions over fixture log folders.
#include "logging/diagnostics.h"

#include <gtest/gtest.h>

#include <time.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include "common/text_parsing.h"
#include "logging/app_logger.h"
#include "logging/log_archive.h"
#include "logging/log_directory.h"
#include "support/fake_directories.h"
#include "support/scoped_env.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::logging {
namespace {
using namespace std::chrono_literals;
using voxtrel::testing::writeFile;

// Checks what the program hands over for diagnosis: a text summary built from the end of
// latest.log, and a zip holding that summary and the log files. The builders run over temporary
// folders, with unzip reading the archives back. The two user actions run on a virtual loop, with
// fakes that record what reaches the clipboard, the save dialog and the screen. An export asks for
// a path first, then writes the archive, and then puts the path on the clipboard and shows a
// notice, provided the screen is still shown. A failed write ends in a warning notice.
std::string numberedLines(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Stands at the start of each session in the log; the summary finds the current session by it and
// leaves these lines out.
const std::string kHeader = "# app=voxtrel 1.0.0+1\n# os=linux\n# cxx=12\n";
const auto kNow = std::chrono::sys_days{std::chrono::December / 15 / 2026} + 9h;

TEST(DiagnosticSummaryTest, ShowsTheTailOfTheLogAsTheOptionsAsk) {
  struct Case {
    const char* name;
    std::string log;
    DiagnosticSummaryOptions options;
    std::string section;
    std::string firstShown, lastShown;
  };
  // With default options the last 100 lines are shown, so 250 lines begin at 151. With the session
  // option the 12 lines before the second header are dropped and 100 to 129 remain; a log without
  // a header counts as one session. E2 82 are the first two bytes of a three-byte character, and
  // each becomes its own U+FFFD.
  const std::vector<Case> cases{
      {"short file", numberedLines(1, 40), {}, "--- latest.log (last 40 of 40 lines) ---", "line 1", "line 40"},
      {"long file", numberedLines(1, 250), {}, "--- latest.log (last 100 of 250 lines) ---", "line 151", "line 250"},
      {"two sessions",
       kHeader + numberedLines(1, 12) + kHeader + numberedLines(100, 30),
       {true, 150},
       "--- latest.log (current session 30 of 30 lines) ---",
       "line 100",
       "line 129"},
      {"no session header",
       numberedLines(1, 20),
       {true, 150},
       "--- latest.log (current session 20 of 20 lines) ---",
       "line 1",
       "line 20"},
      {"a character cut at rotation",
       "line \xE2\x82\n" + numberedLines(2, 1),
       {},
       "--- latest.log (last 2 of 2 lines) ---",
       "line \xEF\xBF\xBD\xEF\xBF\xBD",
       "line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    voxtrel::testing::TempDir folder;
    writeFile(folder / "latest.log", c.log);
    const std::string summary = buildDiagnosticSummary(folder.path(), {"app=voxtrel", "os=linux"}, c.options, kNow);
    const auto lines = splitLines(summary);
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[0], "Voxtrel diagnostic summary");
    EXPECT_EQ(lines[1], "generated=2026-12-15T09:00:00.000Z");
    EXPECT_EQ(lines[2], "app=voxtrel");
    EXPECT_EQ(lines[3], "os=linux");
    EXPECT_EQ(lines[4], c.section);
    EXPECT_EQ(lines[5], c.firstShown);
    EXPECT_EQ(lines.back(), c.lastShown);
    EXPECT_EQ(summary.find("# "), std::string::npos) << "no header line of the file is shown";
    EXPECT_TRUE(summary.ends_with("\n"));
  }
}

TEST(DiagnosticSummaryTest, WithoutHeaderOrLogFileItSaysSo) {
  voxtrel::testing::TempDir folder;
  EXPECT_EQ(buildDiagnosticSummary(folder.path(), {}, {}, kNow),
            "Voxtrel diagnostic summary\ngenerated=2026-12-15T09:00:00.000Z\n--- latest.log not found ---\n");
  writeFile(folder / "latest.log", "one\n");
  EXPECT_EQ(buildDiagnosticSummary(folder.path(), {}, {}, kNow),
            "Voxtrel diagnostic summary\ngenerated=2026-12-15T09:00:00.000Z\n"
            "--- latest.log (last 1 of 1 lines) ---\none\n");
}

TEST(DiagnosticSummaryTest, OnlyLogFilesAreListedInPathOrder) {
  voxtrel::testing::TempDir folder;
  for (const char* name :
       {"latest.log", "notes.txt", "latest.log.bak", "2026-03-01-09-15-02-123.log", "2025-01-01-00-00-00-000.log"}) {
    writeFile(folder / name, "x");
  }
  // A folder with the .log ending must not be listed. Digits sort before letters, so the dated
  // files come first, oldest to newest, and latest.log ends the list.
  std::filesystem::create_directory(folder / "old.log");
  EXPECT_EQ(listLogFiles(folder.path()),
            (std::vector<std::filesystem::path>{folder / "2025-01-01-00-00-00-000.log",
                                                folder / "2026-03-01-09-15-02-123.log", folder / "latest.log"}));
  EXPECT_TRUE(listLogFiles(folder / "missing").empty());
}

// Returns what the command writes to standard output; its exit status is not looked at. If the
// pipe cannot be opened the result is empty, and pclose, given as the deleter, is not called for a
// null pointer.
std::string run(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 4096> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) output += buffer.data();
  return output;
}

TEST(LogArchiveTest, HoldsTheSummaryThenEveryLogFileDeflatedWithMode0644) {
  voxtrel::testing::TempDir folder;
  writeFile(folder / "latest.log", numberedLines(1, 500));
  writeFile(folder / "2026-03-01-09-15-02-123.log", "older\n");
  const auto target = folder / "out.zip";
  // The target already exists, so the write has to replace it; its .zip ending keeps it out of the
  // list of logs.
  writeFile(target, "an older archive");
  writeLogArchive(target, "the summary\n", listLogFiles(folder.path()), std::chrono::system_clock::now());

  // zipinfo, one line per entry: permissions, version, system, size, type, method, date, time, name.
  std::vector<std::string> entries;
  // Entry lines start with the permission string, whose first sign is - for a plain file; this
  // passes over the heading and the totals.
  for (const auto& line : splitLines(run("unzip -Z " + target.string()))) {
    if (line.starts_with("-")) entries.push_back(line);
  }
  const std::vector<std::string> names{"diagnostic-summary.txt", "logs/2026-03-01-09-15-02-123.log", "logs/latest.log"};
  ASSERT_EQ(entries.size(), names.size()) << run("unzip -Z " + target.string());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& entry = entries[i];
    EXPECT_TRUE(entry.starts_with("-rw-r--r--")) << entry;
    EXPECT_NE(entry.find(" unx "), std::string::npos) << entry;
    EXPECT_TRUE(std::regex_search(entry, std::regex(" def[NXFS] "))) << entry;
    EXPECT_TRUE(entry.ends_with(" " + names[i])) << entry;
  }
  EXPECT_EQ(run("unzip -p " + target.string() + " logs/latest.log"), numberedLines(1, 500));
  EXPECT_EQ(run("unzip -p " + target.string() + " diagnostic-summary.txt"), "the summary\n");
  // Nothing of the staging is left beside the archive.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

TEST(LogArchiveTest, AFailedWriteLeavesTheOlderArchiveWhole) {
  voxtrel::testing::TempDir folder;
  const auto target = folder / "out.zip";
  writeFile(target, "an older archive");
  // vanished.log was never written, so the archive fails while it is being built. The old content
  // must survive that, and the count of one shows that no partial file remains.
  EXPECT_THROW(writeLogArchive(target, "summary", {folder / "vanished.log"}, std::chrono::system_clock::now()),
               std::exception);
  EXPECT_EQ(voxtrel::testing::readFile(target), "an older archive");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(LogArchiveTest, ProposedNameCarriesTheLocalTime) {
  // Five and a half hours east of UTC, so that a name in UTC (or in whole hours only) shows.
  std::string name;
  {
    // POSIX zone strings count westward, so -5:30 lies east of UTC: 21:00 on March 1 becomes 02:30
    // on March 2. The C library reads TZ in tzset, so it is called after the change and again
    // after the block has ended.
    testing::ScopedEnv zone;
    zone.set("TZ", "IST-5:30");
    ::tzset();
    name = diagnosticArchiveName(std::chrono::sys_days(std::chrono::March / 1 / 2026) + std::chrono::hours(21));
  }
  ::tzset();
  EXPECT_EQ(name, "voxtrel-diagnostics-20260302-023000.zip");
}

struct FakeClipboard final : platform::Clipboard {
  std::vector<std::string> texts;
  void setText(const std::string& text) override { texts.push_back(text); }
};

struct FakeSaveDialog final : platform::SaveFileDialog {
  // Left empty, it is the answer of a cancelled dialog.
  std::optional<std::filesystem::path> answer;
  std::vector<std::string> titles;
  std::vector<std::string> proposed;
  async::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string title,
                                                                   std::string proposedName) override {
    titles.push_back(title);
    proposed.push_back(proposedName);
    co_return answer;
  }
};

struct FakeScreen final : platform::ScreenNotices {
  struct Notice {
    std::string text;
    platform::NoticeKind kind;
    std::chrono::milliseconds duration;
  };
  // Set to false, it plays a screen closed while the export was running.
  bool shown = true;
  std::vector<Notice> notices;
  [[nodiscard]] bool isShown() const override { return shown; }
  void showNotice(const std::string& text, platform::NoticeKind kind, std::chrono::milliseconds duration) override {
    notices.push_back({text, kind, duration});
  }
};

// The members depend on each other in order: directories needs root, logFolder is resolved through
// directories, and diagnostics takes the fakes. Reordering them would pass on members that are not
// yet built. The constructor body runs after them all, so logFolder is already known there.
class DiagnosticActionsTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  DiagnosticActionsTest() { std::filesystem::create_directories(logFolder); }

  voxtrel::testing::TempDir root;
  voxtrel::testing::FakeDirectories directories{root.path()};
  std::filesystem::path logFolder = resolveLogDirectory(directories).directory;
  FakeClipboard clipboard;
  FakeSaveDialog dialog;
  std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
  Diagnostics diagnostics{directories, clipboard, dialog, [this] { return std::vector{logFolder}; }};
};

TEST_F(DiagnosticActionsTest, CopyIncludesTheRecordsLoggedJustBefore) {
  // An info record usually waits in memory for the write timer, so the copy has to bring it into
  // latest.log before the summary reads the file. The override sends log() to this logger; without
  // it the record would go elsewhere.
  auto logger = AppLogger::fileBacked(logFolder, "# app=voxtrel", loop);
  ScopedLoggerOverride installed(*logger);
  log().info("pressed just before the copy", "test");
  voxtrel::testing::runTask(loop, diagnostics.copyDiagnosticSummary(screen));
  ASSERT_EQ(clipboard.texts.size(), 1U);
  EXPECT_TRUE(clipboard.texts[0].starts_with("Voxtrel diagnostic summary\n"));
  EXPECT_NE(clipboard.texts[0].find("pressed just before the copy"), std::string::npos) << clipboard.texts[0];
  ASSERT_EQ(screen->notices.size(), 1U);
  EXPECT_EQ(screen->notices[0].text, "Diagnostics copied");
  EXPECT_EQ(screen->notices[0].kind, platform::NoticeKind::success);
  EXPECT_EQ(screen->notices[0].duration, 2s);
}

TEST_F(DiagnosticActionsTest, ExportSavesTheArchiveAndPutsItsPathOnTheClipboard) {
  writeFile(logFolder / "latest.log", "a record\n");
  dialog.answer = root / "chosen.zip";
  voxtrel::testing::runTask(loop, diagnostics.exportDiagnosticArchive(screen));
  ASSERT_EQ(dialog.proposed.size(), 1U);
  EXPECT_TRUE(dialog.proposed[0].starts_with("voxtrel-diagnostics-"));
  EXPECT_EQ(dialog.titles[0], "Export logs");
  EXPECT_TRUE(std::filesystem::exists(root / "chosen.zip"));
  EXPECT_EQ(clipboard.texts, std::vector<std::string>{(root / "chosen.zip").string()});
  ASSERT_EQ(screen->notices.size(), 1U);
  EXPECT_EQ(screen->notices[0].text, "Exported to " + (root / "chosen.zip").string());
  EXPECT_EQ(screen->notices[0].duration, 4s);
}

TEST_F(DiagnosticActionsTest, CancelledOrClosedExportsSayNothing) {
  voxtrel::testing::runTask(loop, diagnostics.exportDiagnosticArchive(screen));
  EXPECT_TRUE(clipboard.texts.empty());
  EXPECT_TRUE(screen->notices.empty());
  // The whole tree is searched because an archive made before the question, in whatever folder,
  // would also be wrong.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
    EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
  }

  dialog.answer = root / "chosen.zip";
  // Here the archive is still written, since a path was chosen, but with the screen gone neither
  // the clipboard nor a notice is touched.
  screen->shown = false;
  voxtrel::testing::runTask(loop, diagnostics.exportDiagnosticArchive(screen));
  EXPECT_TRUE(std::filesystem::exists(root / "chosen.zip"));
  EXPECT_TRUE(clipboard.texts.empty());
  EXPECT_TRUE(screen->notices.empty());
}

TEST_F(DiagnosticActionsTest, AnExportThatCannotBeWrittenIsLoggedAndShown) {
  voxtrel::testing::ScopedLogger logged;
  // The parent folder does not exist, so the write fails after the dialog has answered.
  dialog.answer = root / "no-such-folder" / "chosen.zip";
  voxtrel::testing::runTask(loop, diagnostics.exportDiagnosticArchive(screen));
  EXPECT_TRUE(logged.contains(R"(msg="log export failed")"));
  EXPECT_TRUE(logged.contains("crash"));
  ASSERT_EQ(screen->notices.size(), 1U);
  EXPECT_EQ(screen->notices[0].text, "Log export failed");
  EXPECT_EQ(screen->notices[0].kind, platform::NoticeKind::warning);
  EXPECT_EQ(screen->notices[0].duration, 4s);
  EXPECT_TRUE(clipboard.texts.empty());
}

TEST_F(DiagnosticActionsTest, AnArchiveNeverReplacesOneOfTheProgramsOwnFiles) {
  voxtrel::testing::ScopedLogger logged;
  writeFile(logFolder / "latest.log", "a record\n");
  // The dialog may return a file in the log folder itself. Writing there would destroy a log that
  // the archive is meant to hold, so the export is refused and ends like a failed write.
  dialog.answer = logFolder / "latest.log";
  voxtrel::testing::runTask(loop, diagnostics.exportDiagnosticArchive(screen));
  EXPECT_EQ(voxtrel::testing::readFile(logFolder / "latest.log"), "a record\n");
  EXPECT_TRUE(logged.contains(R"(msg="log export failed")"));
  ASSERT_EQ(screen->notices.size(), 1U);
  EXPECT_EQ(screen->notices[0].text, "Log export failed");
  EXPECT_TRUE(clipboard.texts.empty());
}

}  // namespace
}  // namespace voxtrel::logging
