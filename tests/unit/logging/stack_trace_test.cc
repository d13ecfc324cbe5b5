// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/stack_trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "async/task.h"
#include "logging/log.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::logging {
namespace {

// Where the throw stands, whatever comes above it in this file.
constexpr int kThrowLine = __LINE__ + 1;
[[gnu::noinline]] void failDeepInside() { throw std::runtime_error("deep failure"); }

// The tests share failDeepInside, which is kept from being inlined so that it has a frame of its
// own to look for. Its throw has to stay on the line directly below kThrowLine, so not even a
// comment may be put between the two.
class StackTraceTest : public voxtrel::testing::VirtualLoopTest {};

TEST_F(StackTraceTest, TheStackOfAThrowIsKeptWithItsError) {
  try {
    failDeepInside();
    // Without this the test would pass when nothing is thrown, as the checks stand in the handler.
    FAIL() << "nothing thrown";
  } catch (const std::exception& error) {
    const auto trace = stackTraceOf(error);
    ASSERT_TRUE(trace.has_value());
    // The innermost frame is where the throw happened, with its file and line.
    EXPECT_TRUE(trace->starts_with("#0 failDeepInside at ")) << *trace;
    // Only the text up to the first newline is searched, so a match in an outer frame does not
    // count.
    EXPECT_NE(trace->substr(0, trace->find('\n')).find("stack_trace_test.cc:" + std::to_string(kThrowLine)),
              std::string::npos)
        << *trace;
    EXPECT_NE(trace->find("\n#1 "), std::string::npos) << *trace;
  }
}

// The trace of the throw, not of the catch, even after the error crossed a co_await.
TEST_F(StackTraceTest, TheTraceTravelsThroughCoAwait) {
  auto failing = []() -> async::Task<void> {
    // Suspending first makes the throw happen on a later turn of the loop, after the coroutine has
    // been resumed.
    co_await async::nextTurn();
    failDeepInside();
  };
  std::exception_ptr caught;
  try {
    voxtrel::testing::runTask(loop, failing());
  } catch (...) {
    // The pointer keeps the exception object alive after the handler ends, and the trace is looked
    // up from it outside.
    caught = std::current_exception();
  }
  const auto trace = stackTraceOf(caught);
  ASSERT_TRUE(trace.has_value());
  EXPECT_NE(trace->find("failDeepInside"), std::string::npos) << *trace;
  // A null pointer holds no error and gives no trace.
  EXPECT_FALSE(stackTraceOf(std::exception_ptr()).has_value());
}

// The logger takes the trace from the error it is given; details written by hand carry only what they say.
TEST_F(StackTraceTest, ACaughtErrorIsLoggedWithTheStackOfItsThrow) {
  std::vector<std::string> lines;
  const auto logger = AppLogger::withSink([&](LogLevel, const std::vector<std::string>& record) {
    lines.insert(lines.end(), record.begin(), record.end());
  });
  // Returns what was logged since the last call and empties the buffer, so one form's output
  // cannot satisfy the checks of the next.
  const auto joined = [&] {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    lines.clear();
    return text;
  };
  // Three forms pass the caught error itself and the last passes an exception_ptr. That one relies
  // on being called inside the handler, since std::current_exception() is null elsewhere.
  const std::vector<std::function<void(const std::exception&)>> caughtForms{
      [&](const std::exception& error) {
        logger->warn("failed", "test", error, {{"runId", "r1"}});
      },
      [&](const std::exception& error) {
        logger->error("failed", "test", error, {{"runId", "r1"}});
      },
      [&](const std::exception& error) { logger->fatal("failed", "test", error); },
      [&](const std::exception&) {
        logger->error("failed", "test", std::current_exception(), {{"runId", "r1"}});
      },
  };
  for (std::size_t form = 0; form < caughtForms.size(); ++form) {
    try {
      failDeepInside();
    } catch (const std::exception& error) {
      caughtForms[form](error);
    }
    const std::string text = joined();
    EXPECT_NE(text.find("error: std::runtime_error: deep failure"), std::string::npos) << form << text;
    EXPECT_NE(text.find("#0 failDeepInside at "), std::string::npos) << form << text;
    // Form 2 is the fatal call, which is given no fields.
    if (form != 2) {
      EXPECT_NE(text.find(R"(runId="r1")"), std::string::npos) << form << text;
    }
  }
  try {
    failDeepInside();
  } catch (const std::exception& error) {
    // Here the error goes in as a member of details built by hand, so its message is logged but no
    // frame of the throw.
    logger->error("failed", "test", {.error = error});
  }
  const std::string text = joined();
  EXPECT_NE(text.find("deep failure"), std::string::npos) << text;
  EXPECT_EQ(text.find("failDeepInside"), std::string::npos) << text;
}

TEST(CaptureStackTraceTest, NamesTheCallerFirst) {
  // Frame 0 has to lie in this source file, so captureStackTrace must leave its own frame out.
  const std::string trace = captureStackTrace();
  EXPECT_TRUE(trace.starts_with("#0 ")) << trace;
  EXPECT_NE(trace.substr(0, trace.find('\n')).find("stack_trace_test.cc:"), std::string::npos) << trace;
}

}  // namespace
}  // namespace voxtrel::logging
