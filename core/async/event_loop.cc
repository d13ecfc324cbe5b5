// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/event_loop.h"

namespace voxtrel::async {

// Ends a scheduled callback through state shared with the loop; destruction, move assignment and
// an explicit cancel take the same path, which runs the loop's hook at most once.
Timer::Timer(std::shared_ptr<State> state) : _state(std::move(state)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    cancel();
    _state = std::move(other._state);
  }
  return *this;
}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
  if (!_state) return;
  // Empties the handle first, so a repeated cancel returns at once.
  auto state = std::move(_state);
  if (state->cancelled) return;
  state->cancelled = true;
  if (state->onCancel) {
    auto onCancel = std::move(state->onCancel);
    onCancel();
  }
}

bool Timer::isActive() const { return _state && !_state->cancelled && (_state->periodic || !_state->fired); }

}  // namespace voxtrel::async
