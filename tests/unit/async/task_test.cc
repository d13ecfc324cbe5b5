// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "error_handling.h"
#include "support/scoped_logger.h"
#include "support/output_capture.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::async {
namespace {
using namespace std::chrono_literals;
using testing::runTask;

// Runs coroutines on a loop whose clock moves only when a test moves it, so sleeps of many seconds
// cost no real time. A task is either detached, after which the test steps the loop itself with
// advance(), or given to runTask, which drives the loop until the task's result or exception is
// there. Errors that no caller awaits go to one process-wide handler, which the tests replace and
// the fixture clears. Worker jobs use real threads, so those tests compare thread ids to see where
// the work and the resumption took place.
class TaskTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // Handlers set by the tests capture locals by reference, so none may stay installed for the next
  // test.
  void TearDown() override { setUncaughtErrorHandler(nullptr); }
};

Task<int> answerAfter(Duration delay, int value) {
  co_await sleep(delay);
  co_return value;
}

Task<int> failAfterSleep() {
  co_await sleep(1s);
  throw std::runtime_error("late failure");
}

TEST_F(TaskTest, SleepResumesAfterVirtualTimeOnly) {
  std::vector<std::string> steps;
  auto body = [&]() -> Task<void> {
    steps.push_back("before");
    co_await sleep(10s);
    steps.push_back("after");
  };
  body().detach();
  // The detached body has already run up to its first suspension, before the loop has turned at
  // all.
  EXPECT_EQ(steps, std::vector<std::string>{"before"});
  loop.advance(9s);
  EXPECT_EQ(steps.size(), 1U);
  // 9 s and 1 s add up to exactly the 10 s asked for, so a sleeper due at the present moment is
  // resumed.
  loop.advance(1s);
  EXPECT_EQ(steps.back(), "after");
}

TEST_F(TaskTest, ValueTravelsThroughNestedAwaits) {
  auto outer = []() -> Task<int> {
    int first = co_await answerAfter(1s, 20);
    int second = co_await answerAfter(2s, 22);
    co_return first + second;
  };
  EXPECT_EQ(runTask(loop, outer()), 42);
}

TEST_F(TaskTest, ExceptionThrownAfterAnAwaitReachesTheAwaitingCaller) {
  auto caller = []() -> Task<std::string> {
    try {
      // The throw comes after a suspension, when the callee is resumed from the loop and not from
      // this frame. The task has to carry the exception back for this catch to see it.
      co_await failAfterSleep();
    } catch (const std::runtime_error& error) {
      co_return std::string("caught: ") + error.what();
    }
    co_return "not caught";
  };
  EXPECT_EQ(runTask(loop, caller()), "caught: late failure");
}

TEST_F(TaskTest, ExceptionEscapingADetachedTaskGoesToTheUncaughtHandler) {
  std::vector<std::string> reported;
  setUncaughtErrorHandler([&](std::exception_ptr error) { reported.push_back(describeError(error)); });
  failAfterSleep().detach();
  // The task is still asleep here; its throw comes only when the clock reaches 1 s.
  EXPECT_TRUE(reported.empty());
  loop.advance(1s);
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_NE(reported[0].find("late failure"), std::string::npos);
}

TEST_F(TaskTest, WithoutAnInstalledHandlerAnEscapingErrorGoesToStandardError) {
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::OutputCapture standardError(stderr);
  failAfterSleep().detach();
  loop.advance(1s);
  EXPECT_EQ(standardError.text(), "voxtrel: uncaught asynchronous error: std::runtime_error: late failure\n");
  // The fallback writes straight to the stream and leaves no log entry.
  EXPECT_TRUE(logged.lines().empty());
}

TEST_F(TaskTest, ErrorEscapingAWorkerJobIsHandledOnTheLoop) {
  std::thread::id handledOn;
  setUncaughtErrorHandler([&](std::exception_ptr) { handledOn = std::this_thread::get_id(); });
  workerPool().submit([] { throw std::runtime_error("forgotten"); });
  // A default thread id belongs to no running thread, so it serves as "not handled yet". The job
  // runs in real time, hence a wait on a condition instead of an advance().
  EXPECT_TRUE(loop.runUntil([&] { return handledOn != std::thread::id(); }));
  EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(TaskTest, WorkerResultIsDeliveredOnTheLoopThread) {
  const auto loopThread = std::this_thread::get_id();
  auto body = [&]() -> Task<std::pair<std::thread::id, std::thread::id>> {
    auto workedOn = co_await onWorker([] { return std::this_thread::get_id(); });
    co_return std::make_pair(workedOn, std::this_thread::get_id());
  };
  auto [workedOn, resumedOn] = runTask(loop, body());
  EXPECT_NE(workedOn, loopThread);
  EXPECT_EQ(resumedOn, loopThread);
}

TEST_F(TaskTest, WorkerExceptionIsRethrownAtTheAwait) {
  // The job needs its explicit int return type because its body only throws, which would otherwise
  // make it a void job.
  auto body = []() -> Task<void> { co_await onWorker([]() -> int { throw std::invalid_argument("bad input"); }); };
  EXPECT_THROW(runTask(loop, body()), std::invalid_argument);
}

TEST_F(TaskTest, NextTurnLetsEarlierPostsRunFirst) {
  std::vector<std::string> order;
  auto body = [&]() -> Task<void> {
    // Posted before the task gives up its turn, so it stands ahead of the task's own resumption in
    // the queue.
    loop.post([&] { order.push_back("posted"); });
    co_await nextTurn();
    order.push_back("resumed");
  };
  body().detach();
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "resumed"}));
}

}  // namespace
}  // namespace voxtrel::async
