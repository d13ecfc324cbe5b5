// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <exception>
#include <memory>

#include "async/main_loop.h"
#include "async/task.h"

namespace voxtrel::async {

namespace detail {
struct TimeoutRace {
  bool finished = false;
  bool timedOut = false;
  std::exception_ptr error;
  std::coroutine_handle<> waiting;
  Timer limit;
};

inline Task<void> _runRaced(Task<void> task, std::shared_ptr<TimeoutRace> race) {
  try {
    co_await std::move(task);
  } catch (...) {
    race->error = std::current_exception();
  }
  race->finished = true;
  if (race->timedOut || !race->waiting) co_return;
  race->limit.cancel();
  // The waiter resumes on a later turn, never inside the task's own frame.
  mainLoop().post([waiting = std::exchange(race->waiting, {})] { waiting.resume(); });
}

class TimeoutAwaiter {
 public:
  TimeoutAwaiter(std::shared_ptr<TimeoutRace> race, Duration limit) : _race(std::move(race)), _limit(limit) {}
  [[nodiscard]] bool await_ready() const noexcept { return _race->finished; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    _race->waiting = awaiting;
    // Weak: the race owns the timer, and a strong capture would keep both alive for ever.
    _race->limit = mainLoop().startTimer(_limit, [weak = std::weak_ptr(_race)] {
      const auto race = weak.lock();
      if (!race || race->finished || !race->waiting) return;
      race->timedOut = true;
      std::exchange(race->waiting, {}).resume();
    });
  }
  bool await_resume() const {
    if (_race->timedOut) return false;
    if (_race->error) std::rethrow_exception(_race->error);
    return true;
  }

 private:
  std::shared_ptr<TimeoutRace> _race;
  Duration _limit;
};
}  // namespace detail

// Waits for `task` at most `limit`: true when it finished in time (raising its error if it failed), false
// when the time ran out. A task that overruns is not cancelled: it runs on, no longer waited for.
inline Task<bool> withTimeout(Task<void> task, Duration limit) {
  auto race = std::make_shared<detail::TimeoutRace>();
  detail::_runRaced(std::move(task), race).detach();
  co_return co_await detail::TimeoutAwaiter(race, limit);
}

}  // namespace voxtrel::async
