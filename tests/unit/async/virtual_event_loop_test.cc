// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "async/virtual_event_loop.h"

namespace voxtrel::async {
namespace {
using namespace std::chrono_literals;

// Checks the loop that the time-dependent tests rely on, whose clock stands still until advance()
// moves it. Timers fire inside advance(), on the calling thread, in order of due time. Each timer
// belongs to the handle returned for it, so the tests keep handles in named variables. Posts and
// wakeups may come from other threads but run only when the test's thread drives the loop.
TEST(VirtualEventLoopTest, FiresTimersInDueOrderNotCreationOrder) {
  VirtualEventLoop loop;
  std::vector<std::string> fired;
  auto late = loop.startTimer(3s, [&] { fired.push_back("3s"); });
  auto early = loop.startTimer(1s, [&] { fired.push_back("1s"); });
  auto tieFirst = loop.startTimer(2s, [&] { fired.push_back("2s-a"); });
  auto tieSecond = loop.startTimer(2s, [&] { fired.push_back("2s-b"); });

  // Stops between the 2 s and 3 s timers. The two that tie at 2 s keep the order they were started
  // in.
  loop.advance(2500ms);
  EXPECT_EQ(fired, (std::vector<std::string>{"1s", "2s-a", "2s-b"}));
  loop.advance(1s);
  EXPECT_EQ(fired.back(), "3s");
}

TEST(VirtualEventLoopTest, TimerSeesTheClockAtItsDueTime) {
  VirtualEventLoop loop;
  const auto start = loop.monotonicNow();
  MonotonicTime seen;
  auto timer = loop.startTimer(1500ms, [&] { seen = loop.monotonicNow(); });
  // The clock halts at 1.5 s for the callback and only then goes on to 10 s.
  loop.advance(10s);
  EXPECT_EQ(seen - start, 1500ms);
  EXPECT_EQ(loop.monotonicNow() - start, 10s);
}

TEST(VirtualEventLoopTest, CancelledTimerNeverFires) {
  VirtualEventLoop loop;
  int fired = 0;
  auto cancelled = loop.startTimer(1s, [&] { ++fired; });
  cancelled.cancel();
  {
    // The handle dies at the end of this block, which cancels the timer just as cancel() does.
    auto dropped = loop.startTimer(1s, [&] { ++fired; });
  }
  loop.advance(5s);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(cancelled.isActive());
}

TEST(VirtualEventLoopTest, TimerCancelledByAnEarlierTimerInTheSameAdvanceDoesNotFire) {
  VirtualEventLoop loop;
  bool secondFired = false;
  Timer second = loop.startTimer(2s, [&] { secondFired = true; });
  auto first = loop.startTimer(1s, [&] { second.cancel(); });
  // One advance covers both due times, so the second timer must be looked at again after the first
  // has run, not collected beforehand.
  loop.advance(3s);
  EXPECT_FALSE(secondFired);
}

TEST(VirtualEventLoopTest, PeriodicTimerRepeatsUntilCancelled) {
  VirtualEventLoop loop;
  int ticks = 0;
  // Captured by reference so that the callback can cancel the very timer that is running it. Ten
  // ticks would fit in the 10 s; it stops at the third.
  Timer periodic = loop.startPeriodicTimer(1s, [&] {
    if (++ticks == 3) periodic.cancel();
  });
  loop.advance(10s);
  EXPECT_EQ(ticks, 3);
}

TEST(VirtualEventLoopTest, PostFromAnotherThreadRunsOnTheLoopThread) {
  VirtualEventLoop loop;
  std::thread::id ranOn;
  std::thread worker([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  loop.runUntilIdle();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(VirtualEventLoopTest, WakeupSignalledFromAnotherThreadRunsOnceOnTheLoop) {
  VirtualEventLoop loop;
  int runs = 0;
  auto wakeup = loop.createWakeup([&] { ++runs; });
  std::thread signaller([&] {
    wakeup->signal();
    wakeup->signal();
  });
  // Both signals are in before the loop turns, so they merge into a single run of the callback.
  signaller.join();
  EXPECT_TRUE(loop.runUntil([&] { return runs > 0; }));
  loop.runUntilIdle();
  EXPECT_EQ(runs, 1);
  wakeup.reset();
  loop.runUntilIdle();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace voxtrel::async
