// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace voxtrel::state_machine {

// What a listener hears of an attempt the current state did not accept: the state at the attempt and
// the event. A performed transition arrives as the derived `TransitionValid`.
template <class State, class Event>
struct Transition {
  Transition(std::shared_ptr<const State> from, std::shared_ptr<const Event> cause)
      : fromState(std::move(from)), event(std::move(cause)) {}
  virtual ~Transition() = default;

  [[nodiscard]] virtual bool isValid() const { return false; }

  std::shared_ptr<const State> fromState;
  std::shared_ptr<const Event> event;
};

template <class State, class Event>
struct TransitionValid final : Transition<State, Event> {
  TransitionValid(std::shared_ptr<const State> from, std::shared_ptr<const Event> cause,
                  std::shared_ptr<const State> to)
      : Transition<State, Event>(std::move(from), std::move(cause)), toState(std::move(to)) {}

  [[nodiscard]] bool isValid() const override { return true; }

  std::shared_ptr<const State> toState;
};

// The result of a handler: the state value to enter.
template <class State>
struct TransitionDefinition {
  std::shared_ptr<const State> toState;
};

}  // namespace voxtrel::state_machine
