// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded clean-up at exit, on virtual time: steps in order, each within its limit, failures and
// overruns reported, nothing cancelled.
#include "app/exit_flow.h"

#include <gtest/gtest.h>

#include "support/virtual_loop_test.h"

namespace voxtrel {
namespace {
using namespace std::chrono_literals;

class ExitFlowTest : public voxtrel::testing::VirtualLoopTest {};

TEST_F(ExitFlowTest, StepsRunInOrderEachWithinItsLimit) {
  std::vector<std::string> order;
  std::vector<std::string> failed;
  const auto started = loop.monotonicNow();
  auto hangs = [&]() -> async::Task<void> {
    order.push_back("audio deinit");
    co_await async::sleep(10s);
  };
  auto fails = [&]() -> async::Task<void> {
    order.push_back("settings flush");
    throw std::runtime_error("disk full");
    // Never reached, but it makes the lambda a coroutine. Without it the throw would leave the
    // plain call instead of being stored in the task.
    co_return;
  };
  auto flushes = [&]() -> async::Task<void> {
    order.push_back("log flush");
    co_await async::sleep(100ms);
  };
  std::vector<ExitCleanupStep> steps{
      {"audio deinit", hangs, 2s}, {"settings flush", fails, 500ms}, {"log flush", flushes, 1500ms}};
  voxtrel::testing::runTask(
      loop, runBoundedExitCleanup(std::move(steps),
                                  [&](const std::string& step, std::exception_ptr) { failed.push_back(step); }));
  EXPECT_EQ(order, (std::vector<std::string>{"audio deinit", "settings flush", "log flush"}));
  EXPECT_EQ(failed, (std::vector<std::string>{"audio deinit", "settings flush"}));
  // The first step is given up at its 2 s limit, the second throws without waiting and the third
  // takes 100 ms, so 2000 + 0 + 100 = 2100 ms.
  EXPECT_EQ(loop.monotonicNow() - started, 2100ms);
  loop.advance(10s);  // the step that ran over ends in its own time
}

}  // namespace
}  // namespace voxtrel
