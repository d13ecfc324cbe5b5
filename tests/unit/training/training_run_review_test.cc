// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/training_run_review.h"

#include <gtest/gtest.h>

#include <set>

#include "training/review_texts.h"

namespace voxtrel::training {
namespace {
using namespace std::chrono;

// Checks how a run's review is built from logged QSOs and events, how reviews and events are
// written as JSON and read back, and which records are refused. Reviews start from fixed metadata
// or an older record's text; the tests compare counts and display lines, then expect
// decode(encode()) to give back an equal object. Refusals are tried by cutting good text before a
// key and adding a damaged value, which has to end in RecordFormatError. A row built here has a
// right callsign unless a test changes it, and "15" as its true exchange.
db::QsoTableData row(std::int64_t id, std::string callsign, std::string exchange, std::string exchangeCorrect = "15") {
  return db::QsoTableData{.id = id,
                          .runId = "r",
                          .callsign = callsign,
                          .callsignCorrect = callsign,
                          .exchange = std::move(exchange),
                          .exchangeCorrect = std::move(exchangeCorrect)};
}

// The values are constant, so two calls give the same start time and a test may compute an end
// from one call and compare it with a review built from another. The two seeds differ so that a
// mix-up shows in the encoded text. Optional choices stay unset; a test that needs one sets it on
// its own copy.
TrainingRunMetadata metadata() {
  return TrainingRunMetadata{.runId = "3f2a",
                             .choices = {.contestId = "CQ-WW-SSB", .modeId = "pileup", .difficultyId = "advanced"},
                             .contestName = "CQ WW",
                             .questionSeed = 12,
                             .audioSeed = 34,
                             .appVersion = "",
                             .startedAt = UtcTime{sys_days{2026y / 3 / 1} + hours{9}}};
}

TEST(TrainingRunReviewTest, FromQsosCountsUniqueQsosAndErrors) {
  std::vector<db::QsoTableData> rows{row(1, "K1ABC", "14"), row(2, "k1abc", "15"), row(3, "DL1XYZ", "15")};
  // Both K1ABC rows now name the same true call, though the second was logged in lower case. It
  // counts as a duplicate and drops out of the QSO count: 3 rows give 2 QSOs. Its right exchange
  // does not make up for the first row's "14", so one exchange error remains and only DL1XYZ is
  // correct.
  rows[1].callsignCorrect = "K1ABC";
  const UtcTime end = metadata().startedAt + minutes{30};
  // The claimed score 42 and the checked score 21 are handed in and kept as given; only the counts
  // are worked out from the rows.
  auto review = TrainingRunReview::fromQsos("duration_elapsed", metadata(), rows, 42, 21, end);
  EXPECT_EQ(review.qsoCount, 2);
  EXPECT_EQ(review.duplicateCount, 1);
  EXPECT_EQ(review.exchangeErrors, 1);
  EXPECT_EQ(review.callsignErrors, 0);
  EXPECT_EQ(review.correctCount, 1);
  EXPECT_EQ(review.score, 42);
  EXPECT_EQ(review.checkedScore, 21);
  EXPECT_EQ(review.endReason, "duration_elapsed");
  EXPECT_EQ(review.endedAt, end);

  // A run stopped before its first QSO still gets a review, with zero counts.
  auto empty = TrainingRunReview::fromQsos("stopped", metadata(), {}, 0, 0, end);
  EXPECT_EQ(empty.qsoCount + empty.correctCount + empty.duplicateCount, 0);
}

TEST(TrainingRunReviewTest, QsosPerHourUsesWholeSeconds) {
  struct Case {
    std::int64_t qsos;
    microseconds duration;
    double expected;
  };
  // The duration is cut to whole seconds before dividing. 900 ms becomes 0 s, for which the rate
  // is 0 instead of a division by zero. 600.5 s becomes 600 s, so 12 QSOs give 12 * 3600 / 600 =
  // 72; with the half second kept it would be about 71.94.
  for (const auto& [qsos, duration, expected] :
       {Case{12, microseconds{900'000}, 0.0}, Case{12, microseconds{600'500'000}, 72.0}, Case{1, seconds{3600}, 1.0}}) {
    TrainingRunReview review{.metadata = metadata(), .qsoCount = qsos};
    review.endedAt = review.metadata.startedAt + duration;
    EXPECT_DOUBLE_EQ(review.qsosPerHour(), expected);
  }
}

TEST(TrainingRunReviewTest, EncodesCompactlyInKeyOrderAndDecodesBack) {
  TrainingRunReview review{.metadata = metadata(),
                           .qsoCount = 3,
                           .correctCount = 2,
                           .callsignErrors = 1,
                           .exchangeErrors = 0,
                           .score = 9,
                           .duplicateCount = 1,
                           .endReason = "callsign_pool_exhausted"};
  // 600 s moves the end to 09:10:00, and the odd microseconds make the time print with six
  // decimals, while the start, on a full second, prints with three. Cutting both to milliseconds
  // would lose .000456 s and break the equality after decoding.
  review.endedAt = review.metadata.startedAt + microseconds{600'123'456};
  const std::string text = review.encode();
  // The whole text is compared, so this pins the order of the keys as well as their values, and
  // also that optional members left unset, such as the checked score, are not written at all.
  EXPECT_EQ(
      text,
      R"({"runId":"3f2a","contestId":"CQ-WW-SSB","contestName":"CQ WW","modeId":"pileup","difficultyId":"advanced",)"
      R"("questionSeed":12,"audioSeed":34,"appVersion":"","startedAt":"2026-03-01T09:00:00.000Z",)"
      R"("endedAt":"2026-03-01T09:10:00.123456Z","qsoCount":3,"correctCount":2,"callsignErrors":1,)"
      R"("exchangeErrors":0,"score":9,"duplicateCount":1,"endReason":"callsign_pool_exhausted"})");
  EXPECT_EQ(TrainingRunReview::decode(text), review);
  // The checked score follows the claimed one where it is kept; runs recorded before read without it.
  review.checkedScore = 4;
  // Searching for the neighbouring keys together checks the place of the new member, not only its
  // presence.
  EXPECT_NE(review.encode().find(R"("score":9,"checkedScore":4,"duplicateCount")"), std::string::npos);
  EXPECT_EQ(TrainingRunReview::decode(review.encode()), review);
  review.checkedScore.reset();
  // On-air sound is written only when on, so a run without it keeps the record it always had.
  review.metadata.choices.onAirSound = true;
  EXPECT_NE(review.encode().find(R"("audioSeed":34,"onAirSound":true,"appVersion")"), std::string::npos);
  EXPECT_EQ(TrainingRunReview::decode(review.encode()), review);
}

TEST(TrainingRunReviewTest, WhatLifelikeCallersDidIsCountedFromTheRunsEventsAndKept) {
  TrainingRunReview review{.metadata = metadata()};
  review.metadata.choices.lifelikeCallers = true;
  // Of these six events four are counted: "answer" and "query" are no caller behaviour, and the
  // two "gave-up" events add up under one key. Only the callers who asked something are also
  // listed by call in waited; those who gave up are just counted.
  review.noteCallerBehaviours({{.type = "answer", .callsign = "K1ABC"},
                               {.type = "gave-up", .callsign = "K1ABC"},
                               {.type = "gave-up", .callsign = "JA1XX"},
                               {.type = "asked-your-call", .callsign = "DL1AB"},
                               {.type = "query", .callsign = "AB"},
                               {.type = "asked-again", .callsign = "G4X"}});
  EXPECT_EQ(review.callerBehaviours,
            (std::map<std::string, std::int64_t>{{"asked-again", 1}, {"asked-your-call", 1}, {"gave-up", 2}}));
  EXPECT_EQ(review.waited, (std::vector<TrainingRunReview::Waited>{{"DL1AB", CallerBehaviour::askedYourCall},
                                                                   {"G4X", CallerBehaviour::askedAgain}}));
  // The counts sit in a map sorted by key, so their order in the text does not depend on the order
  // in which the events came.
  const std::string text = review.encode();
  EXPECT_NE(text.find(R"("callerBehaviours":{"asked-again":1,"asked-your-call":1,"gave-up":2},"waited":[)"
                      R"({"call":"DL1AB","for":"asked-your-call"},{"call":"G4X","for":"asked-again"}])"),
            std::string::npos)
      << text;
  EXPECT_EQ(TrainingRunReview::decode(text), review);
  // What no caller does, and more than a run holds, are not read back.
  const std::string base = text.substr(0, text.find(R"(,"callerBehaviours")"));
  // The cut also removes the closing brace and the waited list, so each candidate brings one bad
  // member and its own brace. They are an unknown behaviour, a negative count, an unknown reason
  // for waiting and a call of 30 characters.
  for (const std::string& bad :
       {base + R"(,"callerBehaviours":{"flew-away":1}})", base + R"(,"callerBehaviours":{"gave-up":-1}})",
        base + R"(,"waited":[{"call":"K1ABC","for":"gave-up-and-left"}]})",
        base + R"(,"waited":[{"call":")" + std::string(30, 'K') + R"(","for":"asked-again"}]})"}) {
    EXPECT_THROW(TrainingRunReview::decode(bad), RecordFormatError) << bad.substr(base.size());
  }
}

// A pre-fill with the serial's place left empty: his serial is his own, the rest the pre-fill's.
TEST(TrainingRunReviewTest, APreFillAroundTheSerialIsLeftWrongOnlyWhereItFilledIn) {
  struct Case {
    const char* logged;
    // The leading space marks the serial's empty place, so this text is compared with what follows
    // the serial in the logged exchange.
    const char* filled;
    const char* truth;
    bool leftWrong;
  };
  // The first case keeps the filled-in 13 where 12 was sent, so the pre-fill was left wrong. In
  // the second only the serial is off, 58 for 59, which the pre-fill never supplied. In the third
  // the wrong 13 was corrected to 12. In the fourth it was typed over with 14, which is wrong too
  // but is the operator's own error.
  for (const auto& c :
       {Case{"57 A 13 VA", " A 13 VA", "57 A 12 VA", true}, Case{"58 B 85 NNY", " B 85 NNY", "59 B 85 NNY", false},
        Case{"57 A 12 VA", " A 13 VA", "57 A 12 VA", false}, Case{"57 A 14 VA", " A 13 VA", "57 A 12 VA", false}}) {
    TrainingRunReview review{.metadata = metadata()};
    review.metadata.choices.assisted = true;
    // The call is logged right and the lookup accepts any call, so neither a check-window bust nor
    // a unique call can add a result. What is left to count is the pre-fill outcome alone.
    review.noteAssistedResults(
        {db::QsoTableData{.utcInSeconds = 10,
                          .runId = "r",
                          .callsign = "W4ABC",
                          .callsignCorrect = "W4ABC",
                          .exchange = c.logged,
                          .exchangeCorrect = c.truth}},
        {{.elapsedMs = 9'000, .type = kPreFilledEvent, .callsign = "W4ABC", .exchange = c.filled}},
        [](std::string_view) { return true; });
    EXPECT_EQ(review.assistedResults.size(), c.leftWrong ? 1U : 0U) << c.logged;
  }
}

TEST(TrainingRunReviewTest, AnAssistedRunTeachesWhatTheCheckWindowAndThePreFillsDid) {
  TrainingRunReview review{.metadata = metadata()};
  review.metadata.choices.assisted = true;
  auto qso = [](std::int64_t second, const char* call, const char* trueCall, const char* exchange,
                const char* trueExchange) {
    return db::QsoTableData{.utcInSeconds = second,
                            .runId = "r",
                            .callsign = call,
                            .callsignCorrect = trueCall,
                            .exchange = exchange,
                            .exchangeCorrect = trueExchange};
  };
  // The transparent comparator std::less<> lets contains() take the string_view of the lookup
  // below without first building a string.
  const std::set<std::string, std::less<>> list{"K1ABD", "DL1ABC", "G4XYZ", "W1AW", "OH2BH", "VE3XYZ"};
  const std::vector<db::QsoTableData> rows{
      qso(10, "K1ABD", "K1ABC", "5", "5"),      // busted, the list holds the bust and not him
      qso(20, "DL1ABC", "DL1ABC", "15", "14"),  // logged the wrong pre-fill
      qso(30, "G4XYZ", "G4XYZ", "14", "14"),    // the pre-fill was right
      qso(40, "EA8ZZZ", "EA8ZZZ", "33", "33"),  // no list holds him, copied right
      qso(50, "W1AX", "W1AW", "5", "5"),        // busted, but not from the list
      qso(60, "OH2BH", "OH2BH", "16", "15"),    // typed wrong over a right pre-fill: his own error
      qso(70, "VE3XYZ", "VE3XYZ", "5", "4"),    // a wrong pre-fill he typed over, then miscopied otherwise
  };
  // The rows' seconds and the events' milliseconds are on one scale here: the pre-fill at 19'000
  // comes before the QSO at second 20. Time decides for OH2BH, logged as "16" at second 60. The
  // pre-fill at 59'000 was the right "15", so the error is his own; taking the one at 80'000,
  // which says "16", would wrongly report a pre-fill left standing.
  review.noteAssistedResults(rows,
                             {{.elapsedMs = 19'000, .type = kPreFilledEvent, .callsign = "DL1ABC", .exchange = "15"},
                              {.elapsedMs = 29'500, .type = kPreFilledEvent, .callsign = "G4XYZ", .exchange = "14"},
                              {.elapsedMs = 59'000, .type = kPreFilledEvent, .callsign = "OH2BH", .exchange = "15"},
                              {.elapsedMs = 69'000, .type = kPreFilledEvent, .callsign = "VE3XYZ", .exchange = "3"},
                              // Another QSO's: later than the one it might be taken for.
                              {.elapsedMs = 80'000, .type = kPreFilledEvent, .callsign = "OH2BH", .exchange = "16"}},
                             [&](std::string_view call) { return list.contains(call); });
  // Three of the seven rows give a result, in the order of the rows. The others show the limits of
  // each rule: a right pre-fill, a bust the list does not hold, and two errors typed over a
  // pre-fill.
  EXPECT_EQ(review.assistedResults,
            (std::vector<AssistedResult>{{"K1ABD", "K1ABC", AssistedOutcome::typedFromCheckWindow},
                                         {"DL1ABC", "DL1ABC", AssistedOutcome::preFillLeftWrong},
                                         {"EA8ZZZ", "EA8ZZZ", AssistedOutcome::uniqueAndRight}}));
  EXPECT_EQ(assistedLine(review),
            "Assisted: K1ABD typed from the check window, but he was K1ABC · DL1ABC pre-fill "
            "left wrong · EA8ZZZ unique, and right");
  EXPECT_EQ(historyEntryTexts(review).title.ends_with(" · assisted"), true);
  const std::string text = review.encode();
  EXPECT_NE(text.find(R"("assisted":true)"), std::string::npos) << text;
  EXPECT_EQ(TrainingRunReview::decode(text), review);
  const std::string base = text.substr(0, text.find(R"(,"assistedResults")"));
  // An unknown result name is refused, and so is a single object where the list belongs.
  for (const std::string& bad : {base + R"(,"assistedResults":[{"call":"K1ABC","trueCall":"K1ABC","result":"lucky"}]})",
                                 base + R"(,"assistedResults":{"call":"K1ABC"}})"}) {
    EXPECT_THROW(TrainingRunReview::decode(bad), RecordFormatError) << bad.substr(base.size());
  }
}

TEST(TrainingRunReviewTest, ABandRunTellsHowSearchAndPounceWentAndKeepsItsBandMap) {
  TrainingRunReview review{.metadata = metadata(), .qsoCount = 6};
  // Nine minutes are 540 s, so the 6 QSOs come to 6 * 3600 / 540 = 40.0 an hour in the lines
  // below.
  review.endedAt = review.metadata.startedAt + minutes{9};
  EXPECT_EQ(bandRunLine(review), std::nullopt) << "a run of another kind has no band line";
  review.bandRun = BandRunReview{.stationsHeard = 12,
                                 .heardNotCalled = 3,
                                 .pileupCalls = 9,
                                 .pileupCallsAnswered = 6,
                                 .pileupCallsToAnother = 2,
                                 .bandMap = {{14'180'000, "K1ABC", "worked"}, {14'195'550, "DL2XY", "spot"}}};
  // The counts of calls not heard and of busted spots are still 0 here, and the line leaves out
  // both phrases instead of printing zeros.
  EXPECT_EQ(bandRunLine(review),
            "The band: S&P 40.0 QSOs/h · 12 stations heard, 3 not called · 9 calls into pile-ups, 6 answered, 2 went "
            "to another");
  // With this one the calls into pile-ups add up: 6 answered, 2 to another and 1 not heard make 9.
  review.bandRun->pileupCallsUnheard = 1;
  review.bandRun->bustedSpotsLogged = 1;
  EXPECT_EQ(bandRunLine(review),
            "The band: S&P 40.0 QSOs/h · 12 stations heard, 3 not called · 9 calls into pile-ups, 6 answered, 2 went "
            "to another, 1 not heard · 1 busted spot logged");
  // Frequencies are kept in Hz and shown in kHz with one decimal, so 14'195'550 appears as
  // 14195.6.
  EXPECT_EQ(bandMapAtEndLine(review), "Band map at the end: 14180.0 K1ABC worked · 14195.6 DL2XY spot");

  const std::string text = review.encode();
  EXPECT_EQ(TrainingRunReview::decode(text), review);
  const std::string base = text.substr(0, text.find(R"(,"bandRun")"));
  // Refused are an array in place of the object, an object that lacks its other members, a
  // negative count and a negative frequency. The last two carry the full set of members, so that
  // the bad number is what fails and not a missing key.
  for (const std::string& bad :
       {base + R"(,"bandRun":[]})", base + R"(,"bandRun":{"stationsHeard":1}})",
        base + R"(,"bandRun":{"stationsHeard":-1,"heardNotCalled":0,"pileupCalls":0,)"
               R"("pileupCallsAnswered":0,"pileupCallsToAnother":0,"pileupCallsUnheard":0,)"
               R"("bustedSpotsLogged":0,"bandMap":[]}})",
        base + R"(,"bandRun":{"stationsHeard":1,"heardNotCalled":0,"pileupCalls":0,)"
               R"("pileupCallsAnswered":0,"pileupCallsToAnother":0,"pileupCallsUnheard":0,)"
               R"("bustedSpotsLogged":0,"bandMap":[{"hz":-5,"call":"K1ABC","kind":"worked"}]}})"}) {
    EXPECT_THROW(TrainingRunReview::decode(bad), RecordFormatError) << bad.substr(base.size());
  }
  // A run off the band keeps the record it always had.
  review.bandRun.reset();
  EXPECT_EQ(review.encode().find("bandRun"), std::string::npos);
}

TEST(TrainingRunReviewTest, TheSettingsARunReadAreKeptWithIt) {
  TrainingRunReview review{.metadata = metadata()};
  review.metadata.settings =
      RunSettings{.minutes = 30, .stationCallsign = "K1ABC", .stationExchange = {{"name", "BOB"}}, .phonicType = 2};
  const std::string text = review.encode();
  EXPECT_NE(text.find(R"("settings":{"minutes":30,"stationCallsign":"K1ABC","stationExchange":{"name":"BOB"},)"
                      R"("phonicType":2})"),
            std::string::npos)
      << text;
  EXPECT_EQ(TrainingRunReview::decode(text), review);
  const std::string base = text.substr(0, text.find(R"(,"settings")"));
  // The settings stand in the middle of the record, just before the app version. Keeping the text
  // on both sides, closing brace included, leaves the damaged settings as the only difference from
  // a good record.
  const std::string rest = text.substr(text.find(R"(,"appVersion")"));
  // The three replacements are an array, settings without the station exchange, and an exchange
  // whose name is a number instead of text.
  for (const std::string& bad : {base + R"(,"settings":[])" + rest,
                                 base + R"(,"settings":{"minutes":30,"stationCallsign":"K1ABC","phonicType":2})" + rest,
                                 base +
                                     R"(,"settings":{"minutes":30,"stationCallsign":"K1ABC","stationExchange":)"
                                     R"({"name":7},"phonicType":2})" +
                                     rest}) {
    EXPECT_THROW(TrainingRunReview::decode(bad), RecordFormatError) << bad.substr(base.size(), 120);
  }
}

TEST(TrainingRunReviewTest, AReplayKeepsWhichRunItPlayedAgain) {
  TrainingRunReview review{.metadata = metadata()};
  EXPECT_EQ(review.encode().find("replayOf"), std::string::npos) << "any other run keeps the record it had";
  review.metadata.replayOf = "run-9";
  const std::string text = review.encode();
  EXPECT_NE(text.find(R"("replayOf":"run-9")"), std::string::npos) << text;
  EXPECT_EQ(TrainingRunReview::decode(text), review);
  std::string bad = text;
  // The 7 characters are run-9 with its two quotes, so the text stays valid JSON and only the type
  // of the value changes, from string to number.
  bad.replace(bad.find(R"("run-9")"), 7, "9");
  EXPECT_THROW(TrainingRunReview::decode(bad), RecordFormatError);
}

// The object is left open on purpose: each user adds the members it wants to try and then the
// closing brace. It has no seeds, app version, duplicate count or end reason, which are the
// members that reading has to fill in.
constexpr const char* kOldForm =
    R"({"runId":"a","contestId":"CQ-WPX","contestName":"CQ WPX","modeId":"run","difficultyId":"beginner",)"
    R"("startedAt":"2026-03-01T09:00:00.000Z","endedAt":"2026-03-01T09:30:00.000Z","qsoCount":1,"correctCount":1,)"
    R"("callsignErrors":0,"exchangeErrors":0,"score":1)";

TEST(TrainingRunReviewTest, OlderFormsReadWithDefaults) {
  // The older single seed stands for both the question and the audio seed.
  auto review = TrainingRunReview::decode(std::string(kOldForm) + R"(,"seed":42})");
  EXPECT_EQ(review.metadata.questionSeed, 42);
  EXPECT_EQ(review.metadata.audioSeed, 42);
  EXPECT_EQ(review.duplicateCount, 0);
  EXPECT_EQ(review.metadata.appVersion, "");
  EXPECT_EQ(review.endReason, "stopped");
  // A separate audio seed wins over the older one for the audio alone; the questions keep 42. With
  // no seed at all, as in the last check, the question seed is 0.
  auto mixed = TrainingRunReview::decode(std::string(kOldForm) + R"(,"seed":42,"audioSeed":7})");
  EXPECT_EQ(mixed.metadata.questionSeed, 42);
  EXPECT_EQ(mixed.metadata.audioSeed, 7);
  EXPECT_EQ(TrainingRunReview::decode(std::string(kOldForm) + "}").metadata.questionSeed, 0);
}

TEST(TrainingRunReviewTest, DecodeRefusesWhatIsNotAReview) {
  const std::string base(kOldForm);
  // Besides text that is no JSON object, this covers missing members, a score given as a word, a
  // record with its score cut off and an end time that cannot be parsed. A missing score is
  // therefore an error, unlike the members that have defaults.
  for (const std::string& text :
       {std::string("not json"), std::string("[1]"), std::string(R"({"runId":"a"})"), base + R"(,"score":"nine"})",
        base.substr(0, base.find(R"(,"score")")) + "}",
        std::string(kOldForm).replace(base.find("2026-03-01T09:30"), 16, "half past nine  ") + "}"}) {
    EXPECT_THROW(TrainingRunReview::decode(text), RecordFormatError) << text;
  }
  // Beyond what a run writes: a contest name of a megabyte, a count of a trillion, a drill of a megabyte.
  for (const std::string& text :
       {std::string(kOldForm).replace(base.find(R"("CQ WPX")"), 8, "\"" + std::string(1 << 20, 'x') + "\"") + "}",
        base + R"(,"duplicateCount":1000000000000})",
        base + R"(,"drill":{"characters":")" + std::string(1 << 20, 'B') + "\"}}",
        base + R"(,"drill":{"characters":"B\nQ"}})"}) {
    // The last text is short: the \n in its raw string is a JSON escape, so the drill's characters
    // would contain a line break. The message is cut to 120 characters because the other texts can
    // run to a megabyte.
    EXPECT_THROW(TrainingRunReview::decode(text), RecordFormatError) << text.substr(0, 120);
  }
}

TEST(TrainingRunEventTest, JsonFormAndLenientReading) {
  // The type is left unset and is written as "answer", the same default that reading uses when the
  // key is absent.
  TrainingRunEvent event{.elapsedMs = 1500,
                         .callsign = "K1ABC",
                         .exchange = "5",
                         .pileupCallsigns = {"K1ABC", "W2XX"},
                         .modeId = "pileup"};
  EXPECT_EQ(
      event.encode(),
      R"({"elapsedMs":1500,"type":"answer","callsign":"K1ABC","exchange":"5","pileupCallsigns":["K1ABC","W2XX"],"modeId":"pileup"})");
  EXPECT_EQ(TrainingRunEvent::decode(event.encode()), event);
  TrainingRunEvent heard = event;
  heard.heardAtMs = 2730;
  // The time is optional: the text above has no such key while it is unset, and once set it
  // follows the mode.
  EXPECT_TRUE(heard.encode().ends_with(R"("modeId":"pileup","heardAtMs":2730})")) << heard.encode();
  EXPECT_EQ(TrainingRunEvent::decode(heard.encode()), heard);
  // What the caller's transmission was rendered from comes back exactly, the doubles included.
  heard.heard = HeardTransmission{.parts = {{.spelled = true, .voiceSet = "US", .text = "K1ABC"},
                                            {.spelled = false, .voiceSet = "Global", .text = "CQ.wav"}},
                                  .speaker = "K1ABC",
                                  .pitches = {-1.0 / 3.0},
                                  .phonicType = 2,
                                  .letterStyleDraws = 17,
                                  .effects = {.noiseSamples = 123456789ULL, .fadingPhase = 2.0 / 7.0},
                                  .pileupNumber = 3};
  // -1/3 and 2/7 have no exact decimal form, so they compare equal only if enough digits are
  // written to restore the same double. Rounded output would fail here.
  EXPECT_EQ(TrainingRunEvent::decode(heard.encode()), heard);
  auto onlyCall = TrainingRunEvent::decode(R"({"callsign":"K1ABC"})");
  EXPECT_EQ(onlyCall.type, "answer");
  EXPECT_EQ(onlyCall.elapsedMs, 0);
  EXPECT_TRUE(onlyCall.pileupCallsigns.empty());
  // Missing members are filled in, but a member that is present must have the right type. One
  // number among the pile-up's calls is enough to refuse the event, as is a 1 where spelled needs
  // a boolean, or a heard object without its other members.
  for (const char* bad : {R"({"elapsedMs":"5"})", R"({"pileupCallsigns":["a",1]})", R"({"callsign":3})",
                          R"({"heardAtMs":"soon"})", R"({"heard":[]})", R"({"heard":{"parts":[]}})",
                          R"({"heard":{"parts":[{"spelled":1,"voiceSet":"US","text":"K"}],"speaker":"","pileup":false,)"
                          R"("phonicType":0,"letterStyleDraws":0,"noiseSamples":0,"fadingPhase":0}})",
                          "7", "{ not json"}) {
    EXPECT_THROW(TrainingRunEvent::decode(bad), RecordFormatError) << bad;
  }
}

// A record no run could have written costs nothing: it is refused before anything is made from it.
TEST(TrainingRunEventTest, ValuesBeyondWhatARunProducesAreRefused) {
  // The text stops after a comma inside the heard object, so each use adds the sample count, any
  // further members and the closing braces.
  const std::string heardWith = R"({"callsign":"K1ABC","heard":{"parts":[],"speaker":"K1ABC","pileup":false,)"
                                R"("phonicType":0,"letterStyleDraws":0,"fadingPhase":0,)";
  std::string manyCalls = R"({"callsign":"K1ABC","pileupCallsigns":[)";
  for (int k = 0; k < 17; ++k) manyCalls += std::string(k == 0 ? "" : ",") + "\"K1ABC\"";
  // Each entry breaks a limit or a rule: a call of 21 characters, an exchange of 65, 17 calls in a
  // pile-up, an empty call among them, a negative time and one a millisecond over three hours. The
  // first sample count is the largest unsigned 64-bit value, the second just one above the highest
  // count accepted at the end of this test.
  const std::vector<std::string> refused{
      R"({"callsign":")" + std::string(21, 'K') + R"("})",
      R"({"callsign":"K1ABC","exchange":")" + std::string(65, '1') + R"("})",
      manyCalls + "]}",
      R"({"callsign":"K1ABC","pileupCallsigns":[""]})",
      R"({"callsign":"K1ABC","elapsedMs":-1})",
      R"({"callsign":"K1ABC","elapsedMs":10800001})",
      R"({"callsign":"K1ABC","heardAtMs":99999999999})",
      // An answer without a call would be served as silence.
      R"({})",
      R"({"type":"answer","callsign":""})",
      heardWith + R"("noiseSamples":18446744073709551615}})",
      heardWith + R"("noiseSamples":259200001}})",
      R"({"callsign":"K1ABC","heard":{"parts":[],"speaker":"K1ABC","pileup":false,"phonicType":99,)"
      R"("letterStyleDraws":0,"noiseSamples":0,"fadingPhase":0}})",
      R"({"callsign":"K1ABC","heard":{"parts":[],"speaker":"K1ABC","pileup":false,"pitches":[1e300],)"
      R"("phonicType":0,"letterStyleDraws":0,"noiseSamples":0,"fadingPhase":0}})",
  };
  for (const auto& text : refused)
    EXPECT_THROW(TrainingRunEvent::decode(text), RecordFormatError) << text.substr(0, 120);
  // How the band brought a lifelike caller, bounded like the rest.
  const std::string banded = heardWith + R"("noiseSamples":0,"band":{"atMs":1200,"slower":true,"voices":[)";
  const TrainingRunEvent withBand = TrainingRunEvent::decode(
      banded + R"({"start":0.4,"fadeAt":14,"gainDb":-17.5,"fade":[[0.1,1.5],[-0.05,3]],"deepestFadeDb":20,)"
               R"("flutterHz":12,"flutterDepth":0.4}]}}})");
  // Stops the test if either optional is empty, since the lines below dereference both.
  ASSERT_TRUE(withBand.heard && withBand.heard->band);
  EXPECT_TRUE(withBand.heard->band->slower);
  // Each inner pair of the fade array becomes one path, so two pairs give two.
  EXPECT_EQ(withBand.heard->band->voices.at(0).signal.fadePaths.size(), 2U);
  EXPECT_EQ(TrainingRunEvent::decode(withBand.encode()), withBand);
  // Each voice has one value out of range: a gain above zero, a fade path of 1e9 and a start of
  // 1e9. The text added after it closes the voices, the band, the heard object and the event.
  for (const char* voice :
       {R"({"start":0.4,"fadeAt":0,"gainDb":5,"fade":[],"deepestFadeDb":20,"flutterHz":0,"flutterDepth":0})",
        R"({"start":0.4,"fadeAt":0,"gainDb":-3,"fade":[[1e9,0]],"deepestFadeDb":20,"flutterHz":0,"flutterDepth":0})",
        R"({"start":1e9,"fadeAt":0,"gainDb":-3,"fade":[],"deepestFadeDb":20,"flutterHz":0,"flutterDepth":0})"}) {
    EXPECT_THROW(TrainingRunEvent::decode(banded + voice + "]}}}"), RecordFormatError) << voice;
  }
  // Other kinds of event need no call.
  EXPECT_NO_THROW(TrainingRunEvent::decode(R"({"type":"companion"})"));
  // The limit itself is accepted: 259200000 samples pass, while 259200001 were refused above.
  EXPECT_NO_THROW(TrainingRunEvent::decode(heardWith + R"("noiseSamples":259200000}})"));
}

}  // namespace
}  // namespace voxtrel::training
