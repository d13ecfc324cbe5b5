// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "state_machine/transition.h"

namespace voxtrel::state_machine {

// Raised by `transition` when a listener changed the listener list while it was being notified.
class ListenerListChangedError : public std::logic_error {
 public:
  ListenerListChangedError() : std::logic_error("Transition listeners were changed during notification") {}
};

template <class State, class Event>
class StateMachineBuilder;

// A table-driven machine keyed by the exact concrete kind of the current state and of the event. States
// and events are immutable values shared by pointer; identity matters (a handler may return the very state
// it received), so they are compared by address, never copied.
template <class State, class Event>
class StateMachine {
 public:
  using StatePtr = std::shared_ptr<const State>;
  using EventPtr = std::shared_ptr<const Event>;
  using Listener = std::function<void(const Transition<State, Event>&)>;
  using Handler = std::function<TransitionDefinition<State>(const StatePtr&, const EventPtr&)>;
  using EventTable = std::unordered_map<std::type_index, Handler>;
  using DefinitionsTable = std::unordered_map<std::type_index, EventTable>;

  template <class Definer>
  [[nodiscard]] static std::unique_ptr<StateMachine> create(Definer&& definer) {
    StateMachineBuilder<State, Event> builder;
    std::forward<Definer>(definer)(builder);
    return builder._build();
  }

  // Performs one step. Returns the state entered, or null when the current state does not accept the
  // event (every listener is told either way).
  StatePtr transition(const EventPtr& event) {
    const Handler* handler = _findHandler(*event);
    if (handler == nullptr) {
      _notify([&] { return std::make_unique<Transition<State, Event>>(_currentState, event); });
      return nullptr;
    }
    StatePtr toState = (*handler)(_currentState, event).toState;
    StatePtr fromState = std::exchange(_currentState, toState);
    _notify([&] { return std::make_unique<TransitionValid<State, Event>>(fromState, event, toState); });
    return toState;
  }

  [[nodiscard]] const StatePtr& currentState() const { return _currentState; }

  // Nobody is told of later transitions; the machine itself keeps working.
  void dispose() {
    _assertNotNotifying();
    _listeners.clear();
  }

 private:
  friend class StateMachineBuilder<State, Event>;

  StateMachine(StatePtr initial, DefinitionsTable definitions, std::vector<Listener> listeners)
      : _currentState(std::move(initial)), _definitions(std::move(definitions)), _listeners(std::move(listeners)) {}

  const Handler* _findHandler(const Event& event) const {
    auto state = _definitions.find(std::type_index(typeid(*_currentState)));
    if (state == _definitions.end()) return nullptr;
    auto handler = state->second.find(std::type_index(typeid(event)));
    return handler == state->second.end() ? nullptr : &handler->second;
  }

  template <class MakeTransition>
  void _notify(MakeTransition makeTransition) {
    struct NotifyingScope {
      int& depth;
      explicit NotifyingScope(int& d) : depth(d) { ++depth; }
      ~NotifyingScope() { --depth; }
    } scope(_notifyingDepth);
    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (_listeners.size() != count) throw ListenerListChangedError();
      auto transition = makeTransition();
      _listeners[i](*transition);
    }
    if (_listeners.size() != count) throw ListenerListChangedError();
  }

  void _assertNotNotifying() const {
    if (_notifyingDepth > 0) throw ListenerListChangedError();
  }

  StatePtr _currentState;
  DefinitionsTable _definitions;
  std::vector<Listener> _listeners;
  int _notifyingDepth = 0;
};

// Handed to the definer of one kind of state: fills that kind's event table.
template <class State, class Event, class Kind>
class EventTransitionDefinition {
 public:
  using Machine = StateMachine<State, Event>;

  explicit EventTransitionDefinition(typename Machine::EventTable& table) : _table(table) {}

  // `handler` takes (the current state as `Kind`, the event as `EventKind`) and returns `transitionTo(...)`.
  template <class EventKind, class Handler>
  void on(Handler handler) {
    static_assert(std::is_base_of_v<Event, EventKind>);
    _table[std::type_index(typeid(EventKind))] = [handler = std::move(handler)](
                                                     const typename Machine::StatePtr& state,
                                                     const typename Machine::EventPtr& event) {
      // The table is keyed by exact kind, so both casts are known to be right.
      return handler(std::static_pointer_cast<const Kind>(state), std::static_pointer_cast<const EventKind>(event));
    };
  }

  // Static: handlers outlive the definition object, so they must not hold on to it.
  [[nodiscard]] static TransitionDefinition<State> transitionTo(std::shared_ptr<const State> state) {
    return TransitionDefinition<State>{std::move(state)};
  }

 private:
  typename Machine::EventTable& _table;
};

template <class State, class Event>
class StateMachineBuilder {
 public:
  using Machine = StateMachine<State, Event>;

  void initialState(typename Machine::StatePtr state) { _initialState = std::move(state); }

  // A second definition for the same kind replaces the first as a whole.
  template <class Kind, class Definer>
  void state(Definer&& definer) {
    static_assert(std::is_base_of_v<State, Kind>);
    typename Machine::EventTable table;
    EventTransitionDefinition<State, Event, Kind> definition(table);
    std::forward<Definer>(definer)(definition);
    _definitions[std::type_index(typeid(Kind))] = std::move(table);
  }

  void onTransition(typename Machine::Listener listener) { _listeners.push_back(std::move(listener)); }

 private:
  friend class StateMachine<State, Event>;

  std::unique_ptr<Machine> _build() {
    if (!_initialState) throw std::logic_error("No initial state specified");
    return std::unique_ptr<Machine>(
        new Machine(std::move(_initialState), std::move(_definitions), std::move(_listeners)));
  }

  typename Machine::StatePtr _initialState;
  typename Machine::DefinitionsTable _definitions;
  std::vector<typename Machine::Listener> _listeners;
};

}  // namespace voxtrel::state_machine
