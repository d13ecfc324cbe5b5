// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/review_texts.h"

#include <gtest/gtest.h>
#include <time.h>

#include <functional>

#include "support/scoped_env.h"

namespace voxtrel::training {
namespace {
using namespace std::chrono_literals;

// Checks the texts that describe a run: its entry in the history, the line shown while it runs,
// the figures of its review, and the lines on results, confusions, end and caller behaviour.
// Nearly every test starts from a review made here, changes the one thing it is about, and
// compares the wording exactly, separators included. Lines with nothing to say are expected as no
// value or, for the confusions, as an empty string.
TrainingRunReview review(std::int64_t qsos, std::int64_t correct, std::int64_t duplicates,
                         std::chrono::seconds length) {
  TrainingRunReview r;
  r.metadata = {.runId = "r",
                .choices = {.contestId = "CQ-WPX", .modeId = "run", .difficultyId = "standard"},
                .contestName = "CQ WPX",
                .questionSeed = 1234,
                .audioSeed = 1234};
  r.endedAt = r.metadata.startedAt + length;
  r.qsoCount = qsos;
  r.correctCount = correct;
  r.duplicateCount = duplicates;
  // Both scores are fixed whatever the counts are, so a review of 0 QSOs still shows a claimed 310
  // and a checked 250.
  r.score = 310;
  r.checkedScore = 250;
  // All QSOs that are not correct count as call errors, and exchange errors stay at 0.
  r.callsignErrors = qsos - correct;
  return r;
}

TEST(ReviewTextsTest, HistoryEntryOfAPastSession) {
  // Started 2026-03-01 23:40 UTC: already the next day where the entry is read, half an hour later.
  testing::ScopedEnv zone;
  // In a POSIX zone string the sign is reversed: -0:30 means half an hour ahead of UTC, so 23:40
  // on March 1 reads as 00:10 on March 2.
  zone.set("TZ", "XXX-0:30");
  ::tzset();
  auto started = review(42, 36, 0, 30min);
  started.metadata.startedAt = std::chrono::sys_days(std::chrono::March / 1 / 2026) + 23h + 40min;
  // The end was set from the old start, so it has to move along, or the length of the run and its
  // hourly rate would be wrong.
  started.endedAt = started.metadata.startedAt + 30min;
  const auto texts = historyEntryTexts(started);
  // The texts are already made, so the zone can go before they are compared. tzset follows each
  // change because it makes the C library read TZ again.
  zone.unset("TZ");
  ::tzset();
  // 36 of 42 is 85.7 percent, and 42 QSOs in half an hour are 84.0 an hour. The spoken label
  // leaves out mode, difficulty and rate.
  EXPECT_EQ(texts, (HistoryEntryTexts{.title = "2026-03-02 00:10 · CQ WPX · Run · Standard",
                                      .subtitle = "42 QSOs · 85.7% · 84.0/h · seed 1234",
                                      .trailing = "claimed 310 · checked 250",
                                      .spokenLabel = "2026-03-02 00:10, CQ WPX, 85.7 percent accuracy"}));
  // Neither 0 QSOs nor a length of 0 seconds may lead to a division by zero; both figures read
  // 0.0.
  EXPECT_EQ(historyEntryTexts(review(0, 0, 0, 0s)).subtitle, "0 QSOs · 0.0% · 0.0/h · seed 1234");
}

TEST(ReviewTextsTest, APastSessionSaysWhatKindOfRunItWasAndWithWhat) {
  struct Case {
    const char* name;
    std::function<void(TrainingRunMetadata&)> change;
    std::string titleEnd;
    std::string details;
    std::string spokenMiddle;
  };
  // Each case changes the metadata of an ordinary run and names what the title must end with, the
  // details line, and what is spoken between contest and accuracy. Replay and challenge show in
  // title and speech, while the switches show in the details alone.
  const std::vector<Case> cases{
      {"pile-up_in_the_combo's_words", [](auto& run) { run.choices.modeId = "pileup"; }, " · Pile-up · Standard", "",
       ""},
      {"search_and_pounce_advanced",
       [](auto& run) {
         run.choices.modeId = "search-and-pounce";
         run.choices.difficultyId = "advanced";
       },
       " · S&P · Advanced", "", ""},
      {"a_replay", [](auto& run) { run.replayOf = "r0"; }, " · Standard · replay", "", ", replay"},
      {"the_challenge", [](auto& run) { run.challenge = "2026-W51"; }, " · challenge", "challenge of 2026-W51",
       ", challenge"},
      {"the_switches",
       [](auto& run) {
         run.choices.onAirSound = true;
         run.choices.worldVoices = true;
         run.choices.lifelikeCallers = true;
       },
       " · Standard", "on-air sound · voices of the world · lifelike callers", ""},
  };
  for (const auto& c : cases) {
    auto past = review(10, 9, 0, 10min);
    c.change(past.metadata);
    const auto texts = historyEntryTexts(past);
    EXPECT_TRUE(texts.title.ends_with(c.titleEnd)) << c.name << ": " << texts.title;
    EXPECT_EQ(texts.details, c.details) << c.name;
    EXPECT_TRUE(texts.spokenLabel.ends_with(", CQ WPX" + c.spokenMiddle + ", 90.0 percent accuracy"))
        << c.name << ": " << texts.spokenLabel;
  }
}

TEST(ReviewTextsTest, ARunThatIsNoOrdinaryOneSaysSoWhileItRuns) {
  TrainingRunMetadata run;
  EXPECT_EQ(runKindLine(run, std::nullopt), std::nullopt);
  run.replayOf = "r0";
  EXPECT_EQ(runKindLine(run, std::nullopt), "Replay of a past session");
  EXPECT_EQ(runKindLine(run, "2026-12-15 14:02"), "Replay of the session of 2026-12-15 14:02");
  // The run is still a replay here, so both kinds stand in one line, the replay first.
  run.drill = DrillFocus{.characters = "BD", .voiceSets = {"JP"}};
  EXPECT_EQ(runKindLine(run, "2026-12-15 14:02"),
            "Replay of the session of 2026-12-15 14:02 · Drill of B and D from callers of Japan");
  // Assigning a fresh value clears the replay and the drill, so the challenge is tested alone.
  run = {.challenge = "2026-W51"};
  EXPECT_EQ(runKindLine(run, std::nullopt), "Challenge of 2026-W51");
}

TEST(ReviewTextsTest, StatsShowDuplicatesOnlyWhenThereAreAny) {
  EXPECT_EQ(reviewStats(review(0, 0, 0, 10min)), (std::vector<ReviewStat>{{"QSOs", "0"},
                                                                          {"Accuracy", "0.0%"},
                                                                          {"Rate", "0.0/h"},
                                                                          {"Claimed score", "310"},
                                                                          {"Checked score", "250"},
                                                                          {"Call errors", "0"},
                                                                          {"Exchange errors", "0"}}));
  // With duplicates the extra row comes second and pushes accuracy and rate down by one place.
  const auto stats = reviewStats(review(10, 9, 2, 1h));
  ASSERT_GE(stats.size(), 3u);
  EXPECT_EQ(stats[1], (ReviewStat{"Duplicates", "2"}));
  EXPECT_EQ(stats[2], (ReviewStat{"Accuracy", "90.0%"}));
  EXPECT_EQ(stats[3], (ReviewStat{"Rate", "10.0/h"}));
}

TEST(ReviewTextsTest, EachResultAndTheTopConfusionsReadAsAContesterSaysThem) {
  struct Case {
    CheckedQso qso;
    const char* line;
  };
  // The true value is named only where it differs from the logged one, so correct and duplicate
  // QSOs show the call alone.
  const Case cases[] = {
      {{.call = "K1ABC", .trueCall = "K1ABC", .result = QsoVerdict::correct}, "K1ABC · correct"},
      {{.call = "K1ABD", .trueCall = "K1ABC", .result = QsoVerdict::bustedCall}, "K1ABD · busted call, was K1ABC"},
      {{.call = "DL1X",
        .trueCall = "DL1X",
        .exchange = "15",
        .trueExchange = "14",
        .result = QsoVerdict::bustedExchange},
       "DL1X · busted exchange 15, was 14"},
      {{.call = "K1ABC", .trueCall = "K1ABC", .result = QsoVerdict::duplicate}, "K1ABC · duplicate"},
      {{.call = "W9ZZZ", .trueCall = "VK2AB", .result = QsoVerdict::notInLog},
       "W9ZZZ · not in the caller's log (he was VK2AB)"},
  };
  for (const auto& c : cases) EXPECT_EQ(checkedQsoLine(c.qso), c.line);
  EXPECT_EQ(topConfusionsLine({}), "");
  // Only the first three of the four are shown, and a count of 1 is not written. An empty typed
  // side reads as missed, an empty true side as extra.
  EXPECT_EQ(topConfusionsLine({{"C", "D", 2}, {"9", "", 1}, {"", "A", 1}, {"B", "V", 1}}),
            "C→D ×2 · missed 9 · extra A");
}

TEST(ReviewTextsTest, OnlyTheEndsWorthSayingHaveALine) {
  EXPECT_EQ(endReasonLine("replay_completed"), "Replay completed. All recorded answers have been replayed.");
  EXPECT_EQ(endReasonLine("callsign_pool_exhausted"), "Training completed. All available stations have been used.");
  EXPECT_EQ(endReasonLine("stopped"), std::nullopt);
  EXPECT_EQ(endReasonLine("duration_elapsed"), std::nullopt);
  // The headline has mode and difficulty in small letters, unlike the title of a history entry.
  EXPECT_EQ(reviewHeadline(review(1, 1, 0, 1min)), "CQ WPX · run · standard");
}

TEST(ReviewTextsTest, WhatLifelikeCallersDidReadsAsOneLineAndTheQsosThatWaitedAsAnother) {
  TrainingRunReview plain = review(10, 9, 0, 10min);
  EXPECT_EQ(callerBehavioursLine(plain), std::nullopt);
  EXPECT_EQ(waitedLine(plain), std::nullopt);
  TrainingRunReview lifelike = plain;
  // Each kind of behaviour has its own wording around the count, in the order given here. Only the
  // first one names the callers, and it changes to the singular for 1, as tested at the end.
  lifelike.callerBehaviours = {{"gave-up", 12}, {"tail-end", 3}, {"b4", 1}};
  lifelike.waited = {{"DL1ABC", CallerBehaviour::askedAgain}, {"K1XX", CallerBehaviour::askedYourCall}};
  EXPECT_EQ(callerBehavioursLine(lifelike), "12 callers gave up · tail-ended 3 · sent B4 1");
  EXPECT_EQ(waitedLine(lifelike), "Waited: DL1ABC asked AGAIN?, K1XX asked YOUR CALL?");
  lifelike.callerBehaviours = {{"gave-up", 1}};
  EXPECT_EQ(callerBehavioursLine(lifelike), "1 caller gave up");
}

}  // namespace
}  // namespace voxtrel::training
