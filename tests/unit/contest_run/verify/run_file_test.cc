// SPDX-License-Identifier: GPL-3.0-or-later
// The run file: everything a run was made of and claims, read back as written; anything else refused.
#include "contest_run/verify/run_file.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

RunFile aRun() {
  // The refusal cases below search the encoded text for these very values, such as 15 minutes or
  // the seed 1234567, so a value changed here must be changed there too. The last input is at 9000
  // ms but in second 8: the run clock may lag behind the milliseconds, and the pair must be kept
  // as given.
  RunFile run{
      .programVersion = "0.1.0",
      .choices = {.contestId = "CQ-WW-SSB",
                  .modeId = "pileup",
                  .difficultyId = "advanced",
                  .onAirSound = true,
                  .lifelikeCallers = true},
      .contestFile = R"({"id": "CQ-WW-SSB"})",
      .minutes = 15,
      .stationCallsign = "DL1ABC",
      .stationExchange = {{"cqZone", "14"}},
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
  // The contest name appears in the review only, and the refusal cases use it to reach a text
  // inside the review.
  run.review.metadata = {.runId = "r1",
                         .choices = {.contestId = "CQ-WW-SSB", .modeId = "pileup", .difficultyId = "advanced"},
                         .contestName = "CQ WW",
                         .questionSeed = 1234567,
                         .audioSeed = 89};
  // The counts match the single, correctly copied QSO above.
  run.review.qsoCount = 1;
  run.review.correctCount = 1;
  run.review.score = 3;
  return run;
}

TEST(RunFileTest, WhatIsWrittenIsReadBack) {
  const RunFile run = aRun();
  const RunFile read = RunFile::decode(run.encode());
  // Equal texts alone would not reveal a member that encoding leaves out both times, so the lists
  // and the review are also compared as values.
  EXPECT_EQ(read.encode(), run.encode());
  EXPECT_EQ(read.inputs, run.inputs);
  EXPECT_EQ(read.qsos, run.qsos);
  EXPECT_EQ(read.review, run.review);
  EXPECT_EQ(read.served, run.served);
}

// A run on the whole band keeps its switch and where each tuning went; one off the band has no radio to tune.
TEST(RunFileTest, ABandRunKeepsItsTuningAndAnotherRunCannotTune) {
  RunFile run = aRun();
  run.choices.wholeBand = true;
  // Inserted at the front because 700 and 800 ms come before the first input at 1500 ms, which
  // keeps the inputs in order of time.
  run.inputs.insert(run.inputs.begin(), {{.atMs = 700, .command = "TUNE", .hz = 14'213'450},
                                         {.atMs = 800, .command = "MARK", .call = "K1ABC"}});
  const RunFile read = RunFile::decode(run.encode());
  EXPECT_TRUE(read.choices.wholeBand);
  EXPECT_EQ(read.inputs, run.inputs);

  // A copy that differs in the switch alone, so the refusal below can only come from a tuning in a
  // run off the band.
  RunFile offTheBand = run;
  offTheBand.choices.wholeBand = false;
  // A switch that is off is not written at all, so the text of a run off the band does not mention
  // it.
  EXPECT_EQ(aRun().encode().find("wholeBand"), std::string::npos);
  // Caught by hand instead of with EXPECT_THROW, because the wording of the refusal is checked as
  // well.
  try {
    (void)RunFile::decode(offTheBand.encode());
    ADD_FAILURE() << "a tuning read in a run off the band";
  } catch (const RunFileError& refused) {
    EXPECT_NE(std::string(refused.what()).find("tunes a radio"), std::string::npos) << refused.what();
  }
}

// A station call is compared as the program compares calls: written in lower case, it is the same station.
TEST(RunFileTest, CallsAreReadNormalised) {
  RunFile run = aRun();
  // Both the run's station and the QSO's are lowered, as each is a member of its own and has to be
  // normalised separately.
  run.stationCallsign = "dl1abc";
  run.qsos.front().stationCallsign = "dl1abc";
  const RunFile read = RunFile::decode(run.encode());
  EXPECT_EQ(read.stationCallsign, "DL1ABC");
  EXPECT_EQ(read.qsos.front().stationCallsign, "DL1ABC");
}

TEST(RunFileTest, WhatIsNoRunFileOfThisFormIsRefusedWithWhy) {
  const std::string good = aRun().encode();
  // Builds a broken file from the good one by a single change. Only the first match is replaced,
  // so a pattern found in several places alters the earliest one in the text; the good text itself
  // stays untouched for the next case.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    // A pattern that is no longer in the text is named here; the replace that follows then throws
    // std::out_of_range, so a case can never pass on an unchanged file.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    // Part of the refusal's text, mostly the quoted member name, so that a file refused for some
    // other reason does not count as a pass.
    const char* says;
  };
  const std::vector<Case> cases{
      {"not json", "Not a Voxtrel run file"},
      {R"({"format":"something-else"})", "Not a Voxtrel run file"},
      {replaced(R"("formatVersion": 1)", R"("formatVersion": 2)"), "Made by version 0.1.0"},
      {replaced(R"("minutes": 15)", R"("minutes": 500)"), "\"minutes\""},
      {replaced(R"("questionSeed": 1234567)", R"("questionSeed": "many")"), "\"questionSeed\""},
      {replaced(R"("command": "CQ")", R"("command": 7)"), "\"command\""},
      {replaced(R"("qsoCount": 1)", R"("qsoCount": "one")"), "review cannot be read"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("station": "DL1ABC")"), "\"stationCallsign\""},
      // Numbers and types the JSON reader itself would raise on.
      {replaced(R"("minutes": 15)", R"("minutes": 1e400)"),
       "Not a Voxtrel run file: a number too large to be read in \"minutes\""},
      {replaced(R"("audioSeed": 89)", R"("audioSeed": -1e400)"), "in \"audioSeed\""},
      {replaced(R"("format": "voxtrel-run")", R"("format": 5)"), "Not a Voxtrel run file: \"format\""},
      {replaced(R"("questionSeed": 1234567)", R"("questionSeed": 18446744073709551615)"), "\"questionSeed\""},
      {replaced(R"("minutes": 15)", R"("minutes": 15, "minutes": 1)"), "\"minutes\" is given twice"},
      // Texts of another kind than their member's, or that would break a line or turn the text where shown.
      {replaced(R"("challenge": "2026-W51")", R"("challenge": "\u202e10W-7202\nverified")"),
       "\"challenge\" holds a control"},
      {replaced(R"("challenge": "2026-W51")", R"("challenge": "2026-W60")"), "\"challenge\" is not an ISO week"},
      {replaced(R"("challenge": "2026-W51")", R"("challenge": "2027-W53")"), "\"challenge\" is not an ISO week"},
      {replaced(R"("programVersion": "0.1.0")", R"("programVersion": "0.1.0 verified")"),
       "\"programVersion\" is not a program version"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("stationCallsign": "K1ABC\nverified")"),
       "\"stationCallsign\" holds a control"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("stationCallsign": "K1A\u0000BC")"),
       "\"stationCallsign\" holds a control"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("stationCallsign": "K1ABC W1AW")"),
       "\"stationCallsign\" is not a call sign"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("stationCallsign": "K1\u200bABC")"),
       "\"stationCallsign\" holds a control"},
      {replaced(R"("stationCallsign": "DL1ABC")", R"("stationCallsign": "/K1")"),
       "\"stationCallsign\" is not a call sign"},
      {replaced(R"("trueCall": "K1ABC")", R"("trueCall": "K1ABC//")"), "\"trueCall\" is not a call sign"},
      {replaced(R"("station": "DL1ABC")", R"("station": "DL1ABC verified")"), "\"station\" is not a call sign"},
      {replaced(R"("call": "K1ABC")", R"("call": "K1ABC\u001b[2J")"), "\"call\" holds a control"},
      {replaced(R"("exchange": "5")", R"("exchange": "5\u0007")"), "\"exchange\" holds a control"},
      {replaced(R"("exchange": "5")", R"("exchange": "5\u00e9")"), "\"exchange\" is not an exchange"},
      {replaced(R"("command": "CQ")", R"("command": "CQ!")"), "a command no key gives"},
      {replaced(R"("contestId": "CQ-WW-SSB")", R"("contestId": "CQ WW")"), "\"contestId\" is not a contest id"},
      {replaced(R"("contestName": "CQ WW")", R"("contestName": "CQ\u2066WW")"), "\"contestName\" holds a control"},
      {replaced(R"("callsign": "K1ABC")", R"("callsign": "K1ABC?")"), "\"served\" holds a caller"},
  };
  for (const auto& [text, says] : cases) {
    // Only a RunFileError is caught. An exception of the JSON library that got through would leave
    // the loop and fail the test, which is how the cases with huge numbers and wrong types prove
    // that the reader turns them into its own refusal.
    try {
      (void)RunFile::decode(text);
      // Reached only when a broken file was accepted; the text is cut to 80 characters to keep the
      // message short.
      ADD_FAILURE() << "read: " << text.substr(0, 80);
    } catch (const RunFileError& refused) {
      EXPECT_NE(std::string(refused.what()).find(says), std::string::npos) << refused.what();
    }
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
