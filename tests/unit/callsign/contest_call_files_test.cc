// SPDX-License-Identifier: GPL-3.0-or-later
// The files contesters already have, as their loggers write them: MASTER.SCP and N1MM-style call history.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "callsign/call_history.h"
#include "callsign/contest_call_files.h"
#include "callsign/master_scp.h"
#include "support/temp_dir.h"

namespace voxtrel::callsign {
namespace {

// Takes contest call lists from text to their place in the configuration folder. The first tests
// parse strings and compare the calls and column values kept and the lines skipped. The later ones
// write real files, read them back for a chosen contest and compare the exact message for what is
// refused, then install chosen files and check that a refusal leaves the one in place alone.
// Expected messages are written out in full, so rewording one in the program means changing it
// here too.
TEST(MasterScpTest, CallsAsContestersListsHoldThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> calls;
    // Lines dropped for holding no usable call. Comments, format lines, blank lines and repeats do
    // not count.
    std::size_t skipped;
  };
  const std::vector<Case> cases{
      {"comments and format lines",
       "# Master.scp from the 2026 season\n!!Version!!,2026-11\nK1ABC\nDL1XYZ\n",
       {"K1ABC", "DL1XYZ"},
       0},
      {"lower case, blanks and CRLF", "  k1abc \r\nDl1xyz\r\n\r\n\t G4AAA/P\r\n", {"K1ABC", "DL1XYZ", "G4AAA/P"}, 0},
      {"repeats kept once", "K1ABC\nk1abc\nK1ABC \n", {"K1ABC"}, 0},
      {"no call: too short, too long, a blank inside, a stray character",
       "K1\n" + std::string(21, 'K') + "\nK1 ABC\nK1ABC;\nVE3XYZ\n",
       {"VE3XYZ"},
       4},
      {"nothing at all", "", {}, 0},
      {"what only looks like a call: a lone part, a trailing slash, two slashes",
       "/K1\nK1ABC//\nK1ABC/\n//\nW1AW/MM/P/X\nW1AW/MM\n",
       {"W1AW/MM"},
       5},
      {"a byte order mark before the first call", "\xEF\xBB\xBFK1ABC\nDL1XYZ\n", {"K1ABC", "DL1XYZ"}, 0},
  };
  for (const auto& [what, text, calls, skipped] : cases) {
    const MasterScp scp = parseMasterScp(text);
    EXPECT_EQ(scp.calls, calls) << what;
    EXPECT_EQ(scp.skippedLines, skipped) << what;
  }
}

TEST(CallHistoryTest, ColumnsFollowTheLastOrderLineAndEmptyValuesAreUnknown) {
  const CallHistory history = parseCallHistory(
      "# NAQP call history\n"
      "K9NOORDER,WHO,IL\n"
      "!!Order!!,Call,Name,State,UserText,\n"
      "K1ABC,BOB,MA,first of two\n"
      "w1aw,HIRAM,,\n"
      " N5XX , JIM , TX \n"
      "!!Order!!,Sect,Call,CK,Exch1\n"
      "STX,N5XX,78,\n"
      ",,99,\n"
      "K1ABC,BOB,MA," +
      std::string(2000, 'x') + "\n");
  // K1ABC, W1AW and N5XX. The second row for N5XX adds to the first instead of making another
  // entry.
  EXPECT_EQ(history.size(), 3U);
  EXPECT_EQ(history.value("K1ABC", "name"), "BOB");
  // Neither the case of the call nor that of the column name matters in a lookup.
  EXPECT_EQ(history.value("k1abc", "State"), "MA");
  EXPECT_EQ(history.value("W1AW", "NAME"), "HIRAM");
  EXPECT_EQ(history.value("W1AW", "State"), std::nullopt) << "an empty value is unknown";
  // The second order line holds from where it stands; what the first said of N5XX is kept.
  EXPECT_EQ(history.value("N5XX", "Name"), "JIM");
  // The second order line moves the call to the second column, so "STX,N5XX,78," reads as Sect
  // STX, Call N5XX, CK 78 and an empty Exch1.
  EXPECT_EQ(history.value("N5XX", "Sect"), "STX");
  EXPECT_EQ(history.value("N5XX", "CK"), "78");
  EXPECT_EQ(history.value("N5XX", "Exch1"), std::nullopt);
  EXPECT_EQ(history.of("K9NOORDER"), nullptr) << "a line before any order line has no columns";
  // The line before any order line, the line without a call and the over-long one.
  EXPECT_EQ(history.skippedLines(), 3U);

  // The mark sits directly before "!!Order!!". Were it kept as text, the order line would not be
  // recognised and BOB would have no column to belong to.
  const CallHistory marked =
      parseCallHistory("\xEF\xBB\xBF!!Order!!,Call,Name\nK1ABC,BOB\n/K1,NOBODY\nK1ABC//,NOBODY\n");
  EXPECT_EQ(marked.value("K1ABC", "Name"), "BOB") << "a byte order mark is no part of the order line";
  EXPECT_EQ(marked.size(), 1U) << "what is no call sign is no call";
  // The rows for /K1 and K1ABC// are skipped.
  EXPECT_EQ(marked.skippedLines(), 2U);
}

// A file is refused with what is wrong with it, naming the file, however it is wrong.
TEST(CallHistoryTest, AHistoryThatCannotBeUsedIsRefusedWithItsReason) {
  // Call and the ten thousand generated names make the 10001 columns in the message; the
  // "!!Order!!" marker itself is not counted.
  std::string tenThousandColumns = "!!Order!!,Call";
  for (int column = 0; column < 10'000; ++column) tenThousandColumns += ",C" + std::to_string(column);
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The last two cases share one reason, as a history without usable calls is refused like one
  // without an order line.
  const std::vector<Case> cases{
      {"ten thousand columns", tenThousandColumns + "\nK1ABC,X\n",
       "NAQP-SSB.txt: expected a call history of at most 64 columns (an \"!!Order!!\" line names 10001)"},
      {"no order line", "K1ABC,BOB\n",
       "NAQP-SSB.txt: expected a call history with an \"!!Order!!\" line naming a Call column, and calls"},
      {"no call sign among its calls", "!!Order!!,Call,Name\n/K1,BOB\n",
       "NAQP-SSB.txt: expected a call history with an \"!!Order!!\" line naming a Call column, and calls"},
  };
  for (const auto& [what, text, reason] : cases) {
    voxtrel::testing::TempDir folder;
    voxtrel::testing::writeFile(folder / "NAQP-SSB.txt", text);
    try {
      (void)readCallHistoryFile(folder / "NAQP-SSB.txt");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << what << " was read";
    } catch (const CallFileRefused& refused) {
      // The message gives the file's name without its folder, so it does not depend on the
      // temporary path.
      EXPECT_EQ(refused.refused().message(), reason) << what;
    }
  }
}

TEST(ContestCallFilesTest, TheConfigurationFolderGivesItsFilesAndNamesEveryOneThatCannotBeUsed) {
  voxtrel::testing::TempDir config;
  std::filesystem::create_directories(config / "scp");
  std::filesystem::create_directories(config / "callhistory");
  voxtrel::testing::writeFile(config / "scp" / "MASTER.SCP", "# the list\nK1ABC\nDL1XYZ\n");
  voxtrel::testing::writeFile(config / "callhistory" / "naqp-ssb.txt", "!!Order!!,Call,Name,State\nK1ABC,BOB,MA\n");
  voxtrel::testing::writeFile(config / "callhistory" / "CQ-WW-SSB.txt", "# a history with no order line\nK1ABC,5\n");
  // Its content would pass as a history, so the name alone is what gets it refused.
  voxtrel::testing::writeFile(config / "callhistory" / "notes.csv", "!!Order!!,Call\nK1ABC\n");
  // One byte over the limit, the smallest file that must be refused for its size.
  voxtrel::testing::writeFile(config / "callhistory" / "ARRL-SS-SSB.txt", std::string(kMaxCallHistoryBytes + 1, 'K'));

  // Only the run's own contest's history is read; each of the others is, once its contest is chosen.
  const ReadContestCallFiles read = readContestCallFiles(config.path(), "NAQP-SSB");
  // The next line reaches through this pointer, so the test has to stop here if it is empty.
  ASSERT_TRUE(read.files.masterScp);
  EXPECT_EQ(read.files.masterScp->calls, (std::vector<std::string>{"K1ABC", "DL1XYZ"}));
  EXPECT_TRUE(read.files.masterIndex->contains("DL1XYZ"));
  // The file's name in any case is the contest's id.
  ASSERT_TRUE(read.files.callHistoryOf("NAQP-SSB"));
  EXPECT_EQ(read.files.callHistoryOf("NAQP-SSB")->value("K1ABC", "name"), "BOB");
  // Three .txt histories lie in the folder, but just the one for the asked contest is loaded.
  EXPECT_EQ(read.files.callHistories.size(), 1U);
  // The messages are sorted before they are compared, so keep each expected list in byte order,
  // where the capitals of CQ-WW-SSB come before the small letters of notes.csv.
  const std::vector<std::pair<const char*, std::vector<std::string>>> refusedFor{
      {"NAQP-SSB", {"callhistory/notes.csv: expected a name <CONTEST-ID>.txt"}},
      {"CQ-WW-SSB",
       {"callhistory/CQ-WW-SSB.txt: expected a call history with an \"!!Order!!\" line naming a Call column, and calls",
        "callhistory/notes.csv: expected a name <CONTEST-ID>.txt"}},
      {"ARRL-SS-SSB",
       {"callhistory/ARRL-SS-SSB.txt: expected a file of at most 16 MB",
        "callhistory/notes.csv: expected a name <CONTEST-ID>.txt"}},
  };
  for (const auto& [contest, expected] : refusedFor) {
    const ReadContestCallFiles ofContest = readContestCallFiles(config.path(), contest);
    // Holds for all three contests for different reasons: under its own contest the file is read
    // and refused, under the other two it is not read.
    EXPECT_FALSE(ofContest.files.callHistoryOf("CQ-WW-SSB")) << contest;
    std::vector<std::string> refused;
    for (const auto& file : ofContest.refused) refused.push_back(file.message());
    std::ranges::sort(refused);
    EXPECT_EQ(refused, expected) << contest;
  }

  // What is no regular file is named, of whichever contest it is.
  ASSERT_EQ(::mkfifo((config / "callhistory" / "IARU-HF.txt").c_str(), 0600), 0);
  // The target does not exist, so this link leads nowhere.
  std::filesystem::create_symlink(config / "nowhere", config / "callhistory" / "CQ-WPX.txt");
  std::vector<std::string> named;
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opened it
  // before looking at its type could hang here. The bad CQ-WW-SSB and ARRL-SS-SSB histories are
  // absent from the result because their content is not looked at for this contest.
  for (const auto& file : readContestCallFiles(config.path(), "NAQP-SSB").refused) named.push_back(file.message());
  std::ranges::sort(named);
  EXPECT_EQ(named, (std::vector<std::string>{
                       "callhistory/CQ-WPX.txt: expected a readable regular file (not a regular file)",
                       "callhistory/IARU-HF.txt: expected a readable regular file (not a regular file)",
                       "callhistory/notes.csv: expected a name <CONTEST-ID>.txt",
                   }));

  // Neither subfolder exists here. Having no files is an ordinary state and is not reported as a
  // refusal.
  voxtrel::testing::TempDir empty;
  const ReadContestCallFiles none = readContestCallFiles(empty.path(), "CQ-WPX");
  EXPECT_FALSE(none.files.masterScp);
  EXPECT_TRUE(none.files.callHistories.empty());
  EXPECT_TRUE(none.refused.empty());
}

TEST(ContestCallFilesTest, AChosenFileGoesInPlaceWholeOnlyWhenItCanBeUsed) {
  voxtrel::testing::TempDir config;
  voxtrel::testing::TempDir chosen;
  voxtrel::testing::writeFile(chosen / "my.scp", "K1ABC\nG4AAA\n");
  voxtrel::testing::writeFile(chosen / "empty.scp", "# nothing but a comment\n");
  voxtrel::testing::writeFile(chosen / "naqp.txt", "!!Order!!,Call,Name\nK1ABC,BOB\n");

  (void)installCallFile(chosen / "my.scp", config.path(), "", {});
  // The chosen my.scp is stored under the fixed name MASTER.SCP with its text unchanged.
  EXPECT_EQ(voxtrel::testing::readFile(config / "scp/MASTER.SCP"), "K1ABC\nG4AAA\n");
  (void)installCallFile(chosen / "naqp.txt", config.path(), "naqp-ssb", {});
  // Installed as "naqp-ssb" and found as "NAQP-SSB", so the case of the id does not matter on the
  // way through the folder.
  EXPECT_EQ(readContestCallFiles(config.path(), "NAQP-SSB").files.callHistoryOf("NAQP-SSB")->value("K1ABC", "Name"),
            "BOB");

  // Refused: the one in place stays as it was.
  EXPECT_THROW((void)installCallFile(chosen / "empty.scp", config.path(), "", {}), CallFileRefused);
  // A source that cannot be found raises the same exception type as one with unusable content, so
  // a caller needs one handler.
  EXPECT_THROW((void)installCallFile(chosen / "missing.scp", config.path(), "", {}), CallFileRefused);
  // A plain list of calls is no call history: it has no order line.
  EXPECT_THROW((void)installCallFile(chosen / "my.scp", config.path(), "NAQP-SSB", {}), CallFileRefused);
  EXPECT_EQ(voxtrel::testing::readFile(config / "scp/MASTER.SCP"), "K1ABC\nG4AAA\n");
  // A check list none of whose calls could call is refused where it is chosen, saying so.
  const IsCaller onlyGermany = [](std::string_view call) { return call.starts_with("DL"); };
  // The list holds K1ABC and G4AAA and neither starts with DL, so no caller is left. The same file
  // was accepted above, where no such test was passed in.
  try {
    (void)installCallFile(chosen / "my.scp", config.path(), "", {}, onlyGermany);
    ADD_FAILURE() << "a list without a caller was taken";
  } catch (const CallFileRefused& refused) {
    EXPECT_EQ(refused.refused().message(), "my.scp: expected a MASTER.SCP with at least one call of a known country");
  }
  EXPECT_EQ(voxtrel::testing::readFile(config / "scp/MASTER.SCP"), "K1ABC\nG4AAA\n");
  // A contest id names a file of the folder and never a way out of it.
  EXPECT_THROW((void)installCallFile(chosen / "naqp.txt", config.path(), "../../escape", {}), CallFileRefused);
  // From the callhistory folder, "../../escape" would land beside the configuration folder, which
  // is where this looks.
  EXPECT_FALSE(std::filesystem::exists(config.path().parent_path() / "escape.txt"));
}

}  // namespace
}  // namespace voxtrel::callsign
