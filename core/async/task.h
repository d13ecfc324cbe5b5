// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "error_handling.h"
#include "async/event_loop.h"
#include "async/main_loop.h"
#include "async/worker_pool.h"

namespace voxtrel::async {

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool detached = false;

  struct FinalAwaiter {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
      PromiseBase& promise = self.promise();
      if (promise.detached) {
        // Nobody awaits a detached task: its error would vanish, so it goes to the uncaught handler.
        std::exception_ptr error = promise.error;
        self.destroy();
        if (error) handleUncaughtError(error);
        return std::noop_coroutine();
      }
      return promise.continuation ? promise.continuation : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object();
  void return_void() const noexcept {}
};

}  // namespace detail

// g++ 12 destroys a lambda (or a braced temporary) written inside a `co_await` operand twice once the
// coroutine has suspended. Inside coroutines, name such a value first and move it in:
//   auto work = [rows = std::move(rows)] { ... };
//   co_await onWorker(std::move(work));
//
// An asynchronous step. It starts when awaited (or when detached) and runs on the loop thread; every
// awaitable below resumes it on the loop, so the code after a `co_await` never races application state.
// An exception thrown inside travels to whoever awaits it. A started task always runs to its end (only a
// task that was never started can be dropped), so code that outlives its owner checks the owner's disposed
// flag after every `co_await`.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : _handle(handle) {}
  Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (_handle) _handle.destroy();
  }

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    _handle.promise().continuation = awaiting;
    return _handle;
  }
  T await_resume() {
    auto& promise = _handle.promise();
    if (promise.error) std::rethrow_exception(promise.error);
    if constexpr (!std::is_void_v<T>) return std::move(*promise.value);
  }

  // Starts the task with nobody awaiting it; it frees itself when done.
  void detach() && {
    Handle handle = std::exchange(_handle, {});
    handle.promise().detached = true;
    handle.resume();
  }

 private:
  Handle _handle;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace detail

// Resumes after `delay` on the loop's clock (virtual in tests).
class SleepAwaiter {
 public:
  explicit SleepAwaiter(Duration delay) : _delay(delay) {}
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    _timer = mainLoop().startTimer(_delay, [awaiting] { awaiting.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  Duration _delay;
  Timer _timer;
};

template <class Rep, class Period>
SleepAwaiter sleep(std::chrono::duration<Rep, Period> delay) {
  return SleepAwaiter(std::chrono::duration_cast<Duration>(delay));
}

// Gives the loop one turn: everything already posted runs before the task goes on.
class NextTurnAwaiter {
 public:
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    mainLoop().post([awaiting] { awaiting.resume(); });
  }
  void await_resume() const noexcept {}
};

inline NextTurnAwaiter nextTurn() { return {}; }

// Runs `work` on a worker pool and resumes on the loop with its result (or its exception).
template <class Work>
class WorkerAwaiter {
 public:
  using Result = std::invoke_result_t<Work&>;

  WorkerAwaiter(WorkerPool& pool, Work work) : _pool(pool), _work(std::move(work)) {}
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    EventLoop* loop = &mainLoop();
    _pool.submit([loop, awaiting, outcome = _outcome, work = std::move(_work)]() mutable {
      try {
        if constexpr (std::is_void_v<Result>) {
          work();
        } else {
          outcome->value.emplace(work());
        }
      } catch (...) {
        outcome->error = std::current_exception();
      }
      loop->post([awaiting] { awaiting.resume(); });
    });
  }
  Result await_resume() {
    if (_outcome->error) std::rethrow_exception(_outcome->error);
    if constexpr (!std::is_void_v<Result>) return std::move(*_outcome->value);
  }

 private:
  struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
    std::exception_ptr error;
  };
  WorkerPool& _pool;
  Work _work;
  std::shared_ptr<Outcome> _outcome = std::make_shared<Outcome>();
};

// On the process-wide pool.
template <class Work>
WorkerAwaiter<Work> onWorker(Work work) {
  return WorkerAwaiter<Work>(workerPool(), std::move(work));
}

// On a given pool; a pool of one thread runs its jobs one at a time, in order (the database's worker).
template <class Work>
WorkerAwaiter<Work> onWorker(WorkerPool& pool, Work work) {
  return WorkerAwaiter<Work>(pool, std::move(work));
}

}  // namespace voxtrel::async
