// The files contesters already have, as their loggers write them: MASTER.SCP and N1MM-style call history.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "callsign/call_history.h"
#include "callsign/contest_call_files.h"
#include "callsign/master_scp.h"
#include "support/temp_dir.h"

namespace voxtrel::callsign {
namespace {

TEST(MasterScpTest, CallsAsContestersListsHoldThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> calls;
    // Counts only lines that hold something other than a call: comments, !! lines, blank lines and
    // repeats leave it at 0.
    std::size_t skipped;
  };
  // In the fourth case K1 has 2 characters and the row of Ks has 21; with the inner blank and the
  // semicolon that makes four skipped lines, and the good call after them is still read.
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
  };
  for (const auto& [what, text, calls, skipped] : cases) {
    const MasterScp scp = parseMasterScp(text);
    EXPECT_EQ(scp.calls, calls) << what;
    EXPECT_EQ(scp.skippedLines, skipped) << what;
  }
}

TEST(CallHistoryTest, ColumnsFollowTheLastOrderLineAndEmptyValuesAreUnknown) {
  // The second order line moves Call from the first column to the second, so STX,N5XX,78 is read
  // as Sect, Call, CK. By the same order the over-long last line would be a call BOB if it were
  // not skipped.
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
  // K1ABC, W1AW and N5XX. N5XX has a line under each order but is one entry, and neither K9NOORDER
  // nor BOB is added.
  EXPECT_EQ(history.size(), 3U);
  // Neither the call nor the column name depends on case, in the file or in the question: w1aw is
  // found as W1AW, and Name as name or NAME.
  EXPECT_EQ(history.value("K1ABC", "name"), "BOB");
  EXPECT_EQ(history.value("k1abc", "State"), "MA");
  EXPECT_EQ(history.value("W1AW", "NAME"), "HIRAM");
  EXPECT_EQ(history.value("W1AW", "State"), std::nullopt) << "an empty value is unknown";
  // The second order line holds from where it stands; what the first said of N5XX is kept.
  EXPECT_EQ(history.value("N5XX", "Name"), "JIM");
  // The later line adds its columns to the entry and does not replace it, so Name and Sect can
  // both be asked of N5XX.
  EXPECT_EQ(history.value("N5XX", "Sect"), "STX");
  EXPECT_EQ(history.value("N5XX", "CK"), "78");
  EXPECT_EQ(history.value("N5XX", "Exch1"), std::nullopt);
  EXPECT_EQ(history.of("K9NOORDER"), nullptr) << "a line before any order line has no columns";
  // The line before any order line, the line without a call and the over-long one.
  EXPECT_EQ(history.skippedLines(), 3U);
}

TEST(ContestCallFilesTest, TheConfigurationFolderGivesItsFilesAndNamesEveryOneThatCannotBeUsed) {
  voxtrel::testing::TempDir config;
  std::filesystem::create_directories(config / "scp");
  std::filesystem::create_directories(config / "callhistory");
  voxtrel::testing::writeFile(config / "scp" / "MASTER.SCP", "# the list\nK1ABC\nDL1XYZ\n");
  voxtrel::testing::writeFile(config / "callhistory" / "naqp-ssb.txt", "!!Order!!,Call,Name,State\nK1ABC,BOB,MA\n");
  // Without an order line no column is known to be the call, so nothing in this file can be used.
  voxtrel::testing::writeFile(config / "callhistory" / "CQ-WW-SSB.txt", "# a history with no order line\nK1ABC,5\n");
  // The content would do; the file is refused for its extension, since the name has to give the
  // contest's id.
  voxtrel::testing::writeFile(config / "callhistory" / "notes.csv", "!!Order!!,Call\nK1ABC\n");
  // One byte over the limit, the smallest size that must be refused.
  voxtrel::testing::writeFile(config / "callhistory" / "ARRL-SS-SSB.txt", std::string(kMaxCallHistoryBytes + 1, 'K'));

  // One reading returns both the usable files and the refused ones, so a bad file does not keep
  // the others from being loaded.
  const ReadContestCallFiles read = readContestCallFiles(config.path());
  ASSERT_TRUE(read.files.masterScp);
  EXPECT_EQ(read.files.masterScp->calls, (std::vector<std::string>{"K1ABC", "DL1XYZ"}));
  // The index comes with the list and is searched here for a call from the same file.
  EXPECT_TRUE(read.files.masterIndex->contains("DL1XYZ"));
  // The file's name in any case is the contest's id.
  ASSERT_TRUE(read.files.callHistoryOf("NAQP-SSB"));
  EXPECT_EQ(read.files.callHistoryOf("NAQP-SSB")->value("K1ABC", "name"), "BOB");
  EXPECT_FALSE(read.files.callHistoryOf("CQ-WW-SSB"));
  std::vector<std::string> refused;
  for (const auto& file : read.refused) refused.push_back(file.message());
  // A folder is listed in no fixed order, so the messages are sorted before they are compared.
  std::ranges::sort(refused);
  EXPECT_EQ(refused,
            (std::vector<std::string>{
                "callhistory/ARRL-SS-SSB.txt: expected a file of at most 16 MB",
                "callhistory/CQ-WW-SSB.txt: expected a call history with an \"!!Order!!\" line naming a Call column, "
                "and calls",
                "callhistory/notes.csv: expected a name <CONTEST-ID>.txt",
            }));

  // Neither subfolder exists here: having no files is a normal state, with nothing loaded and
  // nothing reported as refused.
  voxtrel::testing::TempDir empty;
  const ReadContestCallFiles none = readContestCallFiles(empty.path());
  EXPECT_FALSE(none.files.masterScp);
  EXPECT_TRUE(none.files.callHistories.empty());
  EXPECT_TRUE(none.refused.empty());
}

TEST(ContestCallFilesTest, AChosenFileGoesInPlaceWholeOnlyWhenItCanBeUsed) {
  voxtrel::testing::TempDir config;
  voxtrel::testing::TempDir chosen;
  // The call list is installed with an empty contest id and the history with its contest's id. The
  // configuration folder starts without subfolders, so installing has to make them.
  voxtrel::testing::writeFile(chosen / "my.scp", "K1ABC\nG4AAA\n");
  voxtrel::testing::writeFile(chosen / "empty.scp", "# nothing but a comment\n");
  voxtrel::testing::writeFile(chosen / "naqp.txt", "!!Order!!,Call,Name\nK1ABC,BOB\n");

  (void)installCallFile(chosen / "my.scp", config.path(), "", {});
  // The list takes the fixed name MASTER.SCP whatever the chosen file was called, and its text
  // arrives unchanged.
  EXPECT_EQ(voxtrel::testing::readFile(config / "scp/MASTER.SCP"), "K1ABC\nG4AAA\n");
  (void)installCallFile(chosen / "naqp.txt", config.path(), "naqp-ssb", {});
  // Installed under a lower-case id and found under the upper-case one, through the same reader
  // that loads the folder.
  EXPECT_EQ(readContestCallFiles(config.path()).files.callHistoryOf("NAQP-SSB")->value("K1ABC", "Name"), "BOB");

  // Refused: the one in place stays as it was.
  EXPECT_THROW((void)installCallFile(chosen / "empty.scp", config.path(), "", {}), CallFileRefused);
  EXPECT_THROW((void)installCallFile(chosen / "missing.scp", config.path(), "", {}), CallFileRefused);
  // A good call list is still refused when a contest id is given, because it has no order line to
  // make it a call history.
  EXPECT_THROW((void)installCallFile(chosen / "my.scp", config.path(), "NAQP-SSB", {}), CallFileRefused);
  // Read again after the three refusals: a file that fails must not have emptied or replaced the
  // one in place.
  EXPECT_EQ(voxtrel::testing::readFile(config / "scp/MASTER.SCP"), "K1ABC\nG4AAA\n");
  // A contest id names a file of the folder and never a way out of it.
  EXPECT_THROW((void)installCallFile(chosen / "naqp.txt", config.path(), "../../escape", {}), CallFileRefused);
  // From the callhistory folder, ../../escape.txt would land beside the configuration folder, so
  // that is where the test looks for it.
  EXPECT_FALSE(std::filesystem::exists(config.path().parent_path() / "escape.txt"));
}

}  // namespace
}  // namespace voxtrel::callsign
