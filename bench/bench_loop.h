/*
 * Lets synchronous code wait for a coroutine: a detached wrapper puts the task's value or
 * exception into locals, and the caller runs the loop until the wrapper ends.
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <type_traits>

#include "platform/task.h"
#include "platform/virtual_event_loop.h"

namespace voxtrel::bench {

// Runs a task to its end on a virtual loop, waiting for worker threads as needed.
template <class T>
T runBlocking(platform::VirtualEventLoop& loop, platform::Task<T> task) {
  // An optional cannot hold void, so a void task stores a bool instead.
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
  bool done = false;
  auto drive = [&]() -> platform::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        value.emplace(true);
      } else {
        value.emplace(co_await std::move(task));
      }
    } catch (...) {
      error = std::current_exception();
    }
    // Reached after a failure too, so a throwing task also ends the wait.
    done = true;
  };
  drive().detach();
  while (!done) {
    if (!loop.runUntil([&] { return done; })) throw std::runtime_error("benchmark task did not finish");
  }
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*value);
}

}  // namespace voxtrel::bench
