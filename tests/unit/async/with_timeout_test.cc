// SPDX-License-Identifier: GPL-3.0-or-later
// A task raced against a limit on virtual time: in time or late, and its errors passed on.
#include "async/with_timeout.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/virtual_loop_test.h"

namespace voxtrel::async {
namespace {
using namespace std::chrono_literals;

class WithTimeoutTest : public voxtrel::testing::VirtualLoopTest {};

TEST_F(WithTimeoutTest, TellsInTimeFromLateAndPassesErrorsOn) {
  bool lateFinished = false;
  auto late = [&]() -> Task<void> {
    co_await sleep(3s);
    lateFinished = true;
  };
  EXPECT_FALSE(voxtrel::testing::runTask(loop, withTimeout(late(), 2s)));
  EXPECT_FALSE(lateFinished);
  loop.advance(2s);
  EXPECT_TRUE(lateFinished) << "an overrun task runs on";

  auto quick = []() -> Task<void> { co_await sleep(1s); };
  EXPECT_TRUE(voxtrel::testing::runTask(loop, withTimeout(quick(), 2s)));
  auto failing = []() -> Task<void> {
    co_await sleep(1s);
    throw std::runtime_error("device gone");
  };
  EXPECT_THROW(voxtrel::testing::runTask(loop, withTimeout(failing(), 2s)), std::runtime_error);
  auto atOnce = []() -> Task<void> { co_return; };
  EXPECT_TRUE(voxtrel::testing::runTask(loop, withTimeout(atOnce(), 2s)));
}

}  // namespace
}  // namespace voxtrel::async
