// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <coroutine>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "async/main_loop.h"

namespace voxtrel::async {

// Work still in flight that somebody may have to wait for (rows being stored, a review being saved).
// Each piece of work keeps a `Hold` while it runs; `idle()` resumes its waiter once no hold is left.
// Holds are copied freely with the work that carries them; the last copy releases. Loop thread only.
class PendingCount {
  struct State {
    std::size_t count = 0;
    std::vector<std::coroutine_handle<>> waiting;
  };

 public:
  class Hold {
   public:
    Hold() = default;

   private:
    friend class PendingCount;
    struct Token {
      explicit Token(std::shared_ptr<State> shared) : state(std::move(shared)) { ++state->count; }
      Token(const Token&) = delete;
      Token& operator=(const Token&) = delete;
      ~Token() {
        if (--state->count > 0) return;
        // Waiters resume on later turns, never inside the frame that let go of the last hold.
        for (auto waiting : std::exchange(state->waiting, {})) mainLoop().post([waiting] { waiting.resume(); });
      }
      std::shared_ptr<State> state;
    };
    explicit Hold(std::shared_ptr<State> state) : _token(std::make_shared<Token>(std::move(state))) {}
    std::shared_ptr<Token> _token;
  };

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : _state(std::move(state)) {}
    [[nodiscard]] bool await_ready() const noexcept { return _state->count == 0; }
    void await_suspend(std::coroutine_handle<> awaiting) { _state->waiting.push_back(awaiting); }
    void await_resume() const noexcept {}

   private:
    std::shared_ptr<State> _state;
  };

  [[nodiscard]] Hold hold() { return Hold(_state); }
  // Completes at once when nothing is pending.
  [[nodiscard]] Awaiter idle() const { return Awaiter(_state); }
  [[nodiscard]] std::size_t count() const { return _state->count; }

 private:
  // Shared with the holds, so work that outlives the counter's owner still releases safely.
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace voxtrel::async
