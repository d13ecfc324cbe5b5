// SPDX-License-Identifier: GPL-3.0-or-later
// A run marks when each of its waits on the world was over; a replay given those marks ends its waits, its
// timers and its segments then, whenever its own work is done, and never where the recorded run never did.
#include "contest_run/shared/run_timeline.h"

#include <gtest/gtest.h>

#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

using namespace std::chrono_literals;
using Mark = RunTimeline::Mark;

class RunTimelineTest : public voxtrel::testing::VirtualLoopTest {
 public:
  std::int64_t nowMs() const { return timer.runTimeNow().count(); }

 protected:
  RunTimelineTest() { timer.start(10); }

  ContestTimer timer{[] {}};
  std::vector<Mark> marked;
  std::function<void(const Mark&)> record = [this](const Mark& mark) { marked.push_back(mark); };
};

TEST_F(RunTimelineTest, RecordingMarksEachWaitAsItEndsAndChangesNoTiming) {
  RunTimeline timeline(timer, record, std::nullopt);
  std::int64_t sleptUntil = -1;
  [](RunTimeline& line, std::int64_t& until, const RunTimelineTest& test) -> async::Task<void> {
    co_await line.sleep(1500ms);
    until = test.nowMs();
  }(timeline, sleptUntil, *this)
                                                                                 .detach();
  bool fired = false;
  const async::Timer retry = timeline.startTimer(2300ms, [&] { fired = true; });
  timeline.segmentEnded(1);
  loop.advance(3s);
  EXPECT_EQ(sleptUntil, 1500);
  EXPECT_TRUE(fired);
  EXPECT_EQ(marked, (std::vector<Mark>{{.kind = RunTimeline::Kind::segment, .number = 1, .atMs = 0, .second = 0},
                                       {.kind = RunTimeline::Kind::wait, .number = 0, .atMs = 1500, .second = 1},
                                       {.kind = RunTimeline::Kind::wait, .number = 1, .atMs = 2300, .second = 2}}));
}

TEST_F(RunTimelineTest, AReplayEndsEachWaitWhenTheRecordedRunsEndedAndNeverOneThatDidNot) {
  const std::vector<Mark> recorded{{.kind = RunTimeline::Kind::wait, .number = 0, .atMs = 1730, .second = 1},
                                   {.kind = RunTimeline::Kind::wait, .number = 1, .atMs = 4100, .second = 4},
                                   {.kind = RunTimeline::Kind::segment, .number = 2, .atMs = 2500, .second = 2}};
  RunTimeline timeline(timer, record, recorded);
  std::vector<std::int64_t> settled;
  // A wait whose work is done at once here (speech rendered on the recorded run's machine in 230 ms).
  [](RunTimeline& line, std::vector<std::int64_t>& at, const RunTimelineTest& test) -> async::Task<void> {
    const std::uint64_t wait = line.begin();
    co_await async::sleep(1500ms);
    co_await line.settle(wait);
    at.push_back(test.nowMs());
  }(timeline, settled, *this)
                                                                                           .detach();
  // A timer that fired late there, at 4,100 ms for its 4,000.
  std::int64_t firedAt = -1;
  const async::Timer retry = timeline.startTimer(4000ms, [&] { firedAt = nowMs(); });
  // A timer the recorded run cancelled before it fired.
  bool neverFired = false;
  const async::Timer cancelled = timeline.startTimer(1000ms, [&] { neverFired = true; });
  std::vector<std::int64_t> segmentEnds;
  EXPECT_TRUE(timeline.endSegment(2, [&] { segmentEnds.push_back(nowMs()); }));
  EXPECT_TRUE(timeline.endSegment(3, [&] { segmentEnds.push_back(nowMs()); })) << "one that never ended there";
  loop.advance(10s);
  EXPECT_EQ(settled, std::vector<std::int64_t>{1730});
  EXPECT_EQ(firedAt, 4100);
  EXPECT_FALSE(neverFired);
  EXPECT_EQ(segmentEnds, std::vector<std::int64_t>{2500});
  RunTimeline recording(timer, record, std::nullopt);
  EXPECT_FALSE(recording.endSegment(1, [] {})) << "a recorded run's segments end when the device says";
}

TEST_F(RunTimelineTest, AReplaysClockTicksWhenTheRecordedRunsClockDid) {
  ContestTimer replayed{[] {}};
  // There the machine was busy at 1 s: the tick came 25 ms late, and a key at 1,010 ms was still in second 0.
  replayed.start(10, {{1, 1025}, {2, 2000}});
  RunTimeline timeline(replayed, record, std::nullopt);
  const async::Subscription ticks =
      replayed.elapseTimeStream().listen([&](std::chrono::seconds second) { timeline.ticked(second.count()); });
  loop.advance(1010ms);
  EXPECT_EQ(replayed.elapsed().count(), 0);
  loop.advance(15ms);
  EXPECT_EQ(replayed.elapsed().count(), 1);
  loop.advance(2s);
  EXPECT_EQ(replayed.elapsed().count(), 3) << "beyond the recorded ticks, every second";
  EXPECT_EQ(marked.front(), (Mark{.kind = RunTimeline::Kind::tick, .number = 1, .atMs = 1025, .second = 1}));
}

TEST_F(RunTimelineTest, AReplayGivesTheMomentsOfOneMillisecondInTheOrderTheyCameAndEndsItsWaitsWithTheRun) {
  ContestTimer replayed{[] {}};
  replayed.start(10, {{1, 1000}, {2, 2000}});
  // There, at 2,000 ms: the retry timer fired, then the operator's Enter, then a segment ended, then the tick.
  const std::vector<Mark> recorded{{.kind = RunTimeline::Kind::wait, .number = 0, .atMs = 500, .second = 0},
                                   {.kind = RunTimeline::Kind::tick, .number = 1, .atMs = 1000, .second = 1},
                                   {.kind = RunTimeline::Kind::wait, .number = 1, .atMs = 2000, .second = 1},
                                   {.kind = RunTimeline::Kind::segment, .number = 2, .atMs = 2000, .second = 1},
                                   {.kind = RunTimeline::Kind::tick, .number = 2, .atMs = 2000, .second = 2}};
  const std::vector<OperatorInput> inputs{{.atMs = 2000, .second = 1, .command = "SUBMIT", .marksBefore = 3}};
  RunTimeline timeline(replayed, record, recorded, inputs);
  replayed.tickInTurns(
      [&](std::int64_t second, std::function<void()> tick) { timeline.tickInTurn(second, std::move(tick)); });
  std::vector<std::string> came;
  const async::Subscription ticks = replayed.elapseTimeStream().listen(
      [&](std::chrono::seconds second) { came.push_back("tick " + std::to_string(second.count())); });
  [](RunTimeline& line, std::vector<std::string>& log) -> async::Task<void> {
    co_await line.settle(line.begin());
    log.push_back("wait 0");
  }(timeline, came)
                                                              .detach();
  const async::Timer retry = timeline.startTimer(2000ms, [&] { came.push_back("retry"); });
  // Handed over in another order than they came.
  EXPECT_TRUE(timeline.endSegment(2, [&] { came.push_back("segment 2"); }));
  timeline.giveInput(0, [&] { came.push_back("Enter"); });
  bool heldEnded = false;
  [](RunTimeline& line, bool& ended) -> async::Task<void> {
    co_await line.settle(line.begin());
    ended = true;
  }(timeline, heldEnded)
                                            .detach();
  loop.advance(2500ms);
  EXPECT_EQ(came, (std::vector<std::string>{"wait 0", "tick 1", "retry", "Enter", "segment 2", "tick 2"}));
  EXPECT_FALSE(heldEnded) << "a wait the recorded run never saw end is held";
  timeline.finish();
  loop.advance(10ms);
  EXPECT_TRUE(heldEnded) << "and ends with the run, so that nothing waits on it for ever";
}

TEST_F(RunTimelineTest, OnceTheRunsTimeIsUpAWaitsEndEndsTheRunInsteadOfCountingHoweverLateTheTick) {
  int ended = 0;
  // Stopped at its end, as the contest manager stops it.
  ContestTimer* stopping = nullptr;
  ContestTimer clock{[&] {
    ++ended;
    stopping->stop();
  }};
  stopping = &clock;
  // The machine was busy there: the last tick came 40 ms late.
  clock.start(1, {{60, 60040}});
  RunTimeline timeline(clock, record, std::nullopt);
  bool fired = false;
  const async::Timer late = timeline.startTimer(60020ms, [&] { fired = true; });
  loop.advance(60030ms);
  EXPECT_EQ(ended, 1) << "the run ends on its clock";
  EXPECT_FALSE(fired) << "what came once its time was up does not count";
  EXPECT_TRUE(marked.empty() || marked.back().atMs < 60000);
  loop.advance(1s);
  EXPECT_EQ(ended, 1) << "and ends once";
}

}  // namespace
}  // namespace voxtrel::contest_run
