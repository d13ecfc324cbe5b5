// SPDX-License-Identifier: GPL-3.0-or-later
// A run's record: the event log in the order things happened, each caller first heard when his segment
// starts, and nothing from a session that outlived its run once the log is taken.
#include "contest_run/run/run_record.h"

#include <gtest/gtest.h>

#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

using namespace std::chrono_literals;

class RunRecordTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The timer runs on the virtual loop, so run time moves only when a test advances it and the
  // expected milliseconds are exact.
  RunRecordTest() { timer.start(10); }

  static training::HeardTransmission saidBy(const std::string& call) {
    return {.parts = {{.text = call}}, .speaker = call};
  }
  // The start is given in the loop's monotonic time, while the record's `heardAtMs` is compared
  // with run time, so the record has to convert between the two clocks.
  audio::AudioPlayer::SegmentStart startOf(std::uint64_t number) const {
    return {.number = number, .at = loop.monotonicNow()};
  }

  // Declared before `record`, which is constructed from it; members are built in the order of
  // declaration.
  ContestTimer timer{[] {}};
  RunRecord record{timer, "run-1", "live"};
};

TEST_F(RunRecordTest, TheLogKeepsTheOrderThingsHappenedInWithEachCallerAtHisTurn) {
  record.answerServed({.call = "DL1ABC", .exchange = "14"});
  record.queried("AB");
  loop.advance(2s);
  record.qrmHeard("F5XYZ", 1900);
  record.answerServed({.call = "JA1QRP", .exchange = "25"});
  // Handed over last but stamped 1500, so it must come out ahead of what happened at 2000: the log
  // follows event times, not the order of the calls.
  record.operatorInput({.atMs = 1500, .second = 1, .command = "CQ"});

  const std::vector<training::TrainingRunEvent> log = record.takeEventLog();
  std::vector<std::pair<std::string, std::int64_t>> seen;
  for (const auto& event : log) seen.emplace_back(event.type, event.elapsedMs);
  // The QRM is logged at 2000, when it was reported, not at the 1900 passed with it. It was also
  // reported before JA1QRP's answer, yet at the same millisecond the answer comes first.
  const std::vector<std::pair<std::string, std::int64_t>> expected{
      {"answer", 0}, {"query", 0}, {"input", 1500}, {"answer", 2000}, {"qrm", 2000}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(log[3].callsign, "JA1QRP");
}

TEST_F(RunRecordTest, ACallerIsFirstHeardWhenHisSegmentStartsWhicheverIsKnownFirst) {
  struct Case {
    const char* name;
    bool startsBeforeQueued;
  };
  for (const Case& c : {Case{"queued, then started", false}, Case{"started while nothing played", true}}) {
    SCOPED_TRACE(c.name);
    // Each case gets its own record but shares the timer, so the second case starts at 700 ms and
    // hears its caller at 1400. That is why the expected time is read from the timer and not
    // written as a constant.
    RunRecord fresh(timer, "run-2", "live");
    fresh.answerServed({.call = "DL1ABC", .exchange = "14"});
    loop.advance(700ms);
    // The start and the queueing are joined by segment number 7, so a start that arrives before
    // its caller is known has to be kept until he is.
    if (c.startsBeforeQueued) fresh.airStarted(startOf(7));
    fresh.callerQueued(7, saidBy("DL1ABC"));
    if (!c.startsBeforeQueued) fresh.airStarted(startOf(7));
    ASSERT_EQ(fresh.answers().size(), 1U);
    ASSERT_TRUE(fresh.answers()[0].heard.has_value());
    EXPECT_EQ(fresh.answers()[0].heardAtMs, timer.runTimeNow().count());
  }
}

TEST_F(RunRecordTest, ASpeakerOtherThanTheCallerIsNotHisTransmission) {
  record.answerServed({.call = "DL1ABC", .exchange = "14"});
  record.callerQueued(3, saidBy("OK1XX"));
  EXPECT_FALSE(record.answers()[0].heard.has_value());
}

TEST_F(RunRecordTest, OnceTheLogIsTakenALateReportOfTheStoppedSessionAddsNothing) {
  record.answerServed({.call = "DL1ABC", .exchange = "14"});
  // Segment 4 is queued but has not started when the log is taken, which makes the `airStarted`
  // below a truly late report about a caller the record knew.
  record.callerQueued(4, saidBy("DL1ABC"));
  ASSERT_EQ(record.takeEventLog().size(), 1U);

  // From here each kind of report is tried once; none may reach the answers, the other events or a
  // second log.
  record.answerServed({.call = "JA1QRP", .exchange = "25"});
  record.airStarted(startOf(4));
  record.qrmHeard("F5XYZ", 0);
  record.queried("AB");
  record.companionWorked("OK1XX");
  record.preFilled("JA1QRP", "25");
  record.operatorInput({.command = "STOP"});
  record.marked({});
  EXPECT_TRUE(record.answers().empty());
  EXPECT_TRUE(record.otherEvents().empty());
  EXPECT_TRUE(record.takeEventLog().empty());
}

}  // namespace
}  // namespace voxtrel::contest_run
