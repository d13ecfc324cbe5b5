// The run file: everything a run was made of and claims, read back as written; anything else refused.
#include "contest_run/verify/run_file.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

// The refusal test searches this run's encoded text for literals such as "minutes": 15 and
// "qsoCount": 1, so a value changed here has to be changed in its search strings too.
RunFile aRun() {
  RunFile run{
      .programVersion = "0.1.0",
      .contestId = "CQ-WW-SSB",
      .contestFile = R"({"id": "CQ-WW-SSB"})",
      .modeId = "pileup",
      .difficultyId = "advanced",
      .minutes = 15,
      .stationCallsign = "DL1ABC",
      .stationExchange = {{"cqZone", "14"}},
      .onAirSound = true,
      .lifelikeCallers = true,
      .phonicType = 2,
      .questionSeed = 1234567,
      .audioSeed = 89,
      .challenge = "2026-W51",
      .inputs = {{.atMs = 1500, .second = 1, .command = "CQ"},
                 {.atMs = 4000, .second = 4, .command = "SUBMIT", .call = "K1ABC"},
                 {.atMs = 9000, .second = 8, .command = "SUBMIT", .call = "K1ABC", .exchange = "5"}},
      .served =
          {{.elapsedMs = 2000, .callsign = "K1ABC", .exchange = "5", .pileupCallsigns = {"K1ABC"}, .modeId = "pileup"}},
      .qsos = {{.utcInSeconds = 9,
                .runId = "r1",
                .stationCallsign = "DL1ABC",
                .callsign = "K1ABC",
                .callsignCorrect = "K1ABC",
                .exchange = "5",
                .exchangeCorrect = "5",
                .exchangeSent = "14"}}};
  run.review.metadata = {.runId = "r1",
                         .contestId = "CQ-WW-SSB",
                         .contestName = "CQ WW",
                         .modeId = "pileup",
                         .difficultyId = "advanced",
                         .questionSeed = 1234567,
                         .audioSeed = 89};
  run.review.qsoCount = 1;
  run.review.correctCount = 1;
  run.review.score = 3;
  return run;
}

TEST(RunFileTest, WhatIsWrittenIsReadBack) {
  const RunFile run = aRun();
  // Comparing the two encoded texts covers fields without a check of their own, such as minutes
  // and phonicType. It could not show a field that encode leaves out, since both texts would lack
  // it; the member comparisons after it catch that for inputs, QSOs, review and served callers.
  const RunFile read = RunFile::decode(run.encode());
  EXPECT_EQ(read.encode(), run.encode());
  EXPECT_EQ(read.inputs, run.inputs);
  EXPECT_EQ(read.qsos, run.qsos);
  EXPECT_EQ(read.review, run.review);
  EXPECT_EQ(read.served, run.served);
}

TEST(RunFileTest, WhatIsNoRunFileOfThisFormIsRefusedWithWhy) {
  const std::string good = aRun().encode();
  // Makes a file with one thing wrong out of a good one. It alters the first match, so a key that
  // occurs again later in the text keeps its value there.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    // A search string that is missing is named here first, because replace at npos then throws
    // std::out_of_range and ends the test.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    const char* says;
  };
  // Both a wrong type ("many" as a seed) and a number out of range (500 minutes) must name the
  // field. A newer formatVersion is answered with the program version that wrote the file, 0.1.0
  // from aRun.
  const std::vector<Case> cases{
      {"not json", "Not a Voxtrel run file"},
      {R"({"format":"something-else"})", "Not a Voxtrel run file"},
      {replaced(R"("formatVersion": 1)", R"("formatVersion": 2)"), "Made by version 0.1.0"},
      {replaced(R"("minutes": 15)", R"("minutes": 500)"), "\"minutes\""},
      {replaced(R"("questionSeed": 1234567)", R"("questionSeed": "many")"), "\"questionSeed\""},
      {replaced(R"("command": "CQ")", R"("command": 7)"), "\"command\""},
      {replaced(R"("qsoCount": 1)", R"("qsoCount": "one")"), "review cannot be read"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("station": "DL1ABC")"), "\"stationCallsign\""},
  };
  for (const auto& [text, says] : cases) {
    try {
      (void)RunFile::decode(text);
      // Reached when decode accepts a bad text; the text is cut to 80 characters to keep the
      // failure readable. An exception of another type than RunFileError is not caught and fails
      // the test.
      ADD_FAILURE() << "read: " << text.substr(0, 80);
    } catch (const RunFileError& refused) {
      EXPECT_NE(std::string(refused.what()).find(says), std::string::npos) << refused.what();
    }
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
