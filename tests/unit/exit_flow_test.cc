// The bounded clean-up at exit, on virtual time: steps in order, each within its limit, failures and
// overruns reported, nothing cancelled.
#include "exit_flow.h"

#include <gtest/gtest.h>

#include "platform/with_timeout.h"
#include "support/virtual_loop_test.h"

namespace voxtrel {
namespace {
using namespace std::chrono_literals;

class ExitFlowTest : public voxtrel::testing::VirtualLoopTest {};

// The two outcomes differ by return value: true when the task ends within the limit, false when
// the limit comes first. An exception thrown in time leaves withTimeout as itself.
TEST_F(ExitFlowTest, WithTimeoutTellsInTimeFromLateAndPassesErrorsOn) {
  bool lateFinished = false;
  auto late = [&]() -> platform::Task<void> {
    co_await platform::sleep(3s);
    lateFinished = true;
  };
  EXPECT_FALSE(voxtrel::testing::runTask(loop, platform::withTimeout(late(), 2s)));
  EXPECT_FALSE(lateFinished);
  // The limit passed at 2s with one second of the sleep still to go, so this moves time past 3s.
  // The closure and lateFinished are both used by the suspended task, so it has to finish before
  // they go out of scope.
  loop.advance(2s);
  EXPECT_TRUE(lateFinished) << "an overrun task runs on";

  auto quick = []() -> platform::Task<void> { co_await platform::sleep(1s); };
  EXPECT_TRUE(voxtrel::testing::runTask(loop, platform::withTimeout(quick(), 2s)));
  auto failing = []() -> platform::Task<void> {
    co_await platform::sleep(1s);
    throw std::runtime_error("device gone");
  };
  EXPECT_THROW(voxtrel::testing::runTask(loop, platform::withTimeout(failing(), 2s)), std::runtime_error);
  auto atOnce = []() -> platform::Task<void> { co_return; };
  EXPECT_TRUE(voxtrel::testing::runTask(loop, platform::withTimeout(atOnce(), 2s)));
}

TEST_F(ExitFlowTest, StepsRunInOrderEachWithinItsLimit) {
  std::vector<std::string> order;
  std::vector<std::string> failed;
  const auto started = loop.monotonicNow();
  auto hangs = [&]() -> platform::Task<void> {
    order.push_back("audio deinit");
    co_await platform::sleep(10s);
  };
  auto fails = [&]() -> platform::Task<void> {
    order.push_back("settings flush");
    throw std::runtime_error("disk full");
    // Never reached, but it makes the lambda a coroutine. The throw then happens inside the task
    // that the clean-up awaits, and not at the call that creates it.
    co_return;
  };
  auto flushes = [&]() -> platform::Task<void> {
    order.push_back("log flush");
    co_await platform::sleep(100ms);
  };
  std::vector<ExitCleanupStep> steps{
      {"audio deinit", hangs, 2s}, {"settings flush", fails, 500ms}, {"log flush", flushes, 1500ms}};
  voxtrel::testing::runTask(
      loop, runBoundedExitCleanup(std::move(steps),
                                  [&](const std::string& step, std::exception_ptr) { failed.push_back(step); }));
  EXPECT_EQ(order, (std::vector<std::string>{"audio deinit", "settings flush", "log flush"}));
  EXPECT_EQ(failed, (std::vector<std::string>{"audio deinit", "settings flush"}));
  // 2s is the limit of the hanging step, the throwing step takes no virtual time and the log flush
  // sleeps 100ms: 2100ms. Waiting out the full 10s sleep would show here.
  EXPECT_EQ(loop.monotonicNow() - started, 2100ms);
  loop.advance(10s);  // the step that ran over ends in its own time
}

}  // namespace
}  // namespace voxtrel
