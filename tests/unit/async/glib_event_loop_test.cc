// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/glib_event_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "async/main_loop.h"
#include "async/task.h"

namespace voxtrel::async {
namespace {
using namespace std::chrono_literals;

// A private context keeps these tests apart from anything else on the default one.
class GlibEventLoopTest : public ::testing::Test {
 protected:
  GlibEventLoopTest() : context(g_main_context_new()), loop(context) {}
  ~GlibEventLoopTest() override { g_main_context_unref(context); }

  // Declared before loop because members are initialised in declaration order and the loop is
  // built from this pointer.
  GMainContext* context;
  GlibEventLoop loop;
};

TEST_F(GlibEventLoopTest, PostFromAWorkerThreadRunsOnTheLoopThread) {
  std::thread::id ranOn;
  std::thread worker([&] {
    loop.post([&] {
      // Written and later read on the test's own thread, since the callback runs inside run(), so
      // the id needs no lock.
      ranOn = std::this_thread::get_id();
      loop.quit();
    });
  });
  // The worker may post before or after run() begins. Either way the callback has to be picked up,
  // as its quit() is what ends run().
  loop.run();
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(GlibEventLoopTest, CancelledTimerDoesNotFireAndOthersDo) {
  std::vector<int> fired;
  Timer cancelled = loop.startTimer(0ms, [&] { fired.push_back(1); });
  Timer kept = loop.startTimer(0ms, [&] {
    fired.push_back(2);
    loop.quit();
  });
  // Both timers are due at once and this one was made first, so a cancel without effect would show
  // up as a stray 1 in the list.
  cancelled.cancel();
  loop.run();
  EXPECT_EQ(fired, std::vector<int>{2});
  EXPECT_FALSE(kept.isActive());
}

TEST_F(GlibEventLoopTest, WakeupFromAnotherThreadRunsTheCallbackOnTheLoop) {
  std::thread::id ranOn;
  auto wakeup = loop.createWakeup([&] {
    ranOn = std::this_thread::get_id();
    loop.quit();
  });
  std::thread signaller([&] { wakeup->signal(); });
  loop.run();
  signaller.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(GlibEventLoopTest, WorkerAwaitResumesOnTheGlibLoop) {
  // The coroutine below names no loop, so this one is installed as the main loop for as long as
  // the test lasts.
  ScopedMainLoop installed(loop);
  std::thread::id resumedOn;
  auto body = [&]() -> Task<void> {
    co_await onWorker([] { return 1; });
    resumedOn = std::this_thread::get_id();
    loop.quit();
  };
  body().detach();
  loop.run();
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace voxtrel::async
