// The files contesters already have, as their loggers write them: MASTER.SCP and N1MM-style call history.
#include <gtest/gtest.h>

#include "callsign/call_history.h"
#include "callsign/master_scp.h"

namespace voxtrel::callsign {
namespace {

TEST(MasterScpTest, CallsAsContestersListsHoldThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> calls;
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
  EXPECT_EQ(history.size(), 3U);
  EXPECT_EQ(history.value("K1ABC", "name"), "BOB");
  EXPECT_EQ(history.value("k1abc", "State"), "MA");
  EXPECT_EQ(history.value("W1AW", "NAME"), "HIRAM");
  EXPECT_EQ(history.value("W1AW", "State"), std::nullopt) << "an empty value is unknown";
  // The second order line holds from where it stands; what the first said of N5XX is kept.
  EXPECT_EQ(history.value("N5XX", "Name"), "JIM");
  EXPECT_EQ(history.value("N5XX", "Sect"), "STX");
  EXPECT_EQ(history.value("N5XX", "CK"), "78");
  EXPECT_EQ(history.value("N5XX", "Exch1"), std::nullopt);
  EXPECT_EQ(history.of("K9NOORDER"), nullptr) << "a line before any order line has no columns";
  // The line before any order line, the line without a call and the over-long one.
  EXPECT_EQ(history.skippedLines(), 3U);
}

}  // namespace
}  // namespace voxtrel::callsign
