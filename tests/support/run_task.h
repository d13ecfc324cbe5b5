// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "async/task.h"
#include "async/virtual_event_loop.h"

namespace voxtrel::testing {

template <class T>
struct TaskOutcome {
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
  bool done = false;
};

template <class T>
async::Task<void> driveTask(async::Task<T> task, TaskOutcome<T>& outcome) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      outcome.value.emplace(true);
    } else {
      outcome.value.emplace(co_await std::move(task));
    }
  } catch (...) {
    outcome.error = std::current_exception();
  }
  outcome.done = true;
}

// Runs a task to its end on the virtual loop, moving virtual time on from timer to timer and waiting
// (in real time, bounded) for worker threads. Rethrows the task's exception.
template <class T>
T runTask(async::VirtualEventLoop& loop, async::Task<T> task) {
  TaskOutcome<T> outcome;
  driveTask(std::move(task), outcome).detach();
  while (!outcome.done) {
    // Workers finish before virtual time moves on: a database read that takes longer on a busy machine
    // must not let a timer of the run (a caller repeating) fire meanwhile.
    if (!loop.runUntilQuiet()) throw std::runtime_error("worker jobs never finished");
    if (outcome.done) break;
    if (loop.advanceToNextTimer()) continue;
    if (!loop.runUntil([&] { return outcome.done || loop.pendingTimerCount() > 0; })) {
      throw std::runtime_error("task did not finish");
    }
  }
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

}  // namespace voxtrel::testing
