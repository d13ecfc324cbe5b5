// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "async/main_loop.h"
#include "async/task.h"

namespace voxtrel::async {

// The outcome of one asynchronous step that many callers await: the step runs once, the first time
// somebody asks, and every caller, earlier or later, gets the same value (or the same exception).
// Loop thread only.
template <class T>
class SharedResult {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
  // Declared before its first use: the awaiter's members name it.
  struct State {
    std::function<Task<T>()> start;
    bool started = false;
    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiting;
  };

 public:
  explicit SharedResult(std::function<Task<T>()> start) : _state(std::make_shared<State>()) {
    _state->start = std::move(start);
  }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<typename SharedResult::State> state) : _state(std::move(state)) {}
    [[nodiscard]] bool await_ready() const noexcept { return _state->done; }
    void await_suspend(std::coroutine_handle<> awaiting) {
      _state->waiting.push_back(awaiting);
      if (!_state->started) {
        _state->started = true;
        run(_state).detach();
      }
    }
    T await_resume() const {
      if (_state->error) std::rethrow_exception(_state->error);
      if constexpr (!std::is_void_v<T>) return *_state->value;
    }

   private:
    std::shared_ptr<typename SharedResult::State> _state;
  };

  [[nodiscard]] Awaiter get() const { return Awaiter(_state); }

 private:
  static Task<void> run(std::shared_ptr<State> state) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await state->start();
        state->value.emplace(true);
      } else {
        state->value.emplace(co_await state->start());
      }
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
    // Waiters resume on later turns, so none of them runs inside another's frame.
    for (auto waiting : std::exchange(state->waiting, {})) mainLoop().post([waiting] { waiting.resume(); });
  }

  std::shared_ptr<State> _state;
};

}  // namespace voxtrel::async
