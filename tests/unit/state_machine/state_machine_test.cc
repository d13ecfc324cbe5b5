// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_machine/state_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace voxtrel::state_machine {
namespace {

struct State {
  virtual ~State() = default;
};
// The state kinds carry no behaviour of their own: what a state does with an event is defined in
// the machine's tables, looked up by kind.
struct Idle final : State {};
struct Counting final : State {
  explicit Counting(int n) : count(n) {}
  const int count;
};
// build() defines no table for this kind, so every event is invalid in it.
struct Orphan final : State {};

struct Event {
  virtual ~Event() = default;
};
// Not final, because SpecialStart derives from it to test whether a table entry for a base also
// catches derived events.
struct Start : Event {};
struct Tick final : Event {};
struct SpecialStart final : Start {};

using Machine = StateMachine<State, Event>;
using Builder = StateMachineBuilder<State, Event>;
template <class Kind>
using Definition = EventTransitionDefinition<State, Event, Kind>;

// One listener call as recorded. For an invalid transition the target is null, and the last field
// keeps what the machine reported as current while the listener was running.
struct Heard {
  bool valid;
  std::shared_ptr<const State> from;
  std::shared_ptr<const State> to;
  std::shared_ptr<const State> currentDuringCall;
};

class StateMachineTest : public ::testing::Test {
 protected:
  // Idle goes to Counting(0) on Start, and Counting goes to n + 1 on Tick. Every other pair of
  // state and event is invalid.
  std::unique_ptr<Machine> build(std::shared_ptr<const State> initial) {
    return Machine::create([&](Builder& b) {
      b.initialState(std::move(initial));
      b.state<Idle>([](Definition<Idle>& on) {
        on.on<Start>(
            [](const auto&, const auto&) { return Definition<Idle>::transitionTo(std::make_shared<Counting>(0)); });
      });
      b.state<Counting>([](Definition<Counting>& on) {
        on.on<Tick>([](const auto& state, const auto&) {
          // States are immutable, so counting makes a new object instead of changing the current
          // one.
          return Definition<Counting>::transitionTo(std::make_shared<Counting>(state->count + 1));
        });
      });
      // Two listeners with separate logs, to show that each of them is called.
      for (auto* log : {&first, &second}) {
        // The listener reads the fixture's machine when it is called, not when it is registered. A
        // test must therefore store the result of build() in that member before the first
        // transition.
        b.onTransition([this, log](const Transition<State, Event>& t) {
          // An invalid transition is of another type, so the cast gives null and no target is
          // recorded.
          const auto* valid = dynamic_cast<const TransitionValid<State, Event>*>(&t);
          log->push_back({t.isValid(), t.fromState, valid ? valid->toState : nullptr, machine->currentState()});
        });
      }
    });
  }

  std::vector<Heard> first;
  std::vector<Heard> second;
  std::unique_ptr<Machine> machine;
};

TEST_F(StateMachineTest, BuildingWithoutAnInitialStateFails) {
  // Caught by hand because the message is checked as well as the type.
  try {
    (void)Machine::create([](Builder&) {});
    FAIL() << "expected an error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "No initial state specified");
  }
}

TEST_F(StateMachineTest, ValidTransitionReachesListenersInOrderWithTheNewStateAlreadyCurrent) {
  auto idle = std::make_shared<Idle>();
  machine = build(idle);
  auto entered = machine->transition(std::make_shared<Start>());
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(machine->currentState(), entered);
  ASSERT_EQ(first.size(), 1U);
  ASSERT_EQ(second.size(), 1U);
  EXPECT_TRUE(first[0].valid);
  EXPECT_EQ(first[0].from, idle);
  EXPECT_EQ(first[0].to, entered);
  // The machine switches state before it calls the listeners, so a listener that asks for the
  // current state gets the target, not Idle.
  EXPECT_EQ(first[0].currentDuringCall, entered);
}

TEST_F(StateMachineTest, SameKindTransitionGivesADifferentValue) {
  machine = build(std::make_shared<Counting>(0));
  auto before = machine->currentState();
  auto after = machine->transition(std::make_shared<Tick>());
  // Compares the pointers, not the contents: staying in the same kind still yields a new object,
  // with the count gone from 0 to 1.
  EXPECT_NE(before, after);
  EXPECT_EQ(std::static_pointer_cast<const Counting>(after)->count, 1);
  EXPECT_TRUE(first[0].valid);
}

TEST_F(StateMachineTest, InvalidAttempts) {
  struct Case {
    const char* name;
    std::shared_ptr<const State> initial;
    std::shared_ptr<const Event> event;
  };
  // The last row shows that events match by their exact kind: Idle has an entry for Start, but
  // SpecialStart does not use it.
  const Case cases[] = {
      {"event kind not in the state's table", std::make_shared<Idle>(), std::make_shared<Tick>()},
      {"state kind without a table", std::make_shared<Orphan>(), std::make_shared<Start>()},
      {"derived event kind is not its base", std::make_shared<Idle>(), std::make_shared<SpecialStart>()},
  };
  for (const auto& c : cases) {
    // The logs belong to the fixture and outlive each row's machine, so they are emptied to count
    // only this row's call.
    first.clear();
    second.clear();
    machine = build(c.initial);
    // An invalid attempt is reported by a null result and to the listeners, not by an exception,
    // and the state object stays the same one.
    EXPECT_EQ(machine->transition(c.event), nullptr) << c.name;
    EXPECT_EQ(machine->currentState(), c.initial) << c.name;
    ASSERT_EQ(first.size(), 1U) << c.name;
    EXPECT_FALSE(first[0].valid) << c.name;
    EXPECT_EQ(first[0].from, c.initial) << c.name;
    EXPECT_EQ(second.size(), 1U) << c.name;
  }
}

TEST_F(StateMachineTest, AfterDisposeTransitionsGoOnUnheard) {
  machine = build(std::make_shared<Idle>());
  machine->dispose();
  // Disposing drops the listeners only; the tables and the state still work.
  EXPECT_NE(machine->transition(std::make_shared<Start>()), nullptr);
  EXPECT_TRUE(first.empty());
}

TEST_F(StateMachineTest, FailingHandlerLeavesTheStateAndCallsNoListener) {
  auto idle = std::make_shared<Idle>();
  int heard = 0;
  auto failing = Machine::create([&](Builder& b) {
    b.initialState(idle);
    b.state<Idle>([](Definition<Idle>& on) {
      // The return type is spelled out because a lambda that only throws would be deduced to
      // return void.
      on.on<Start>([](const auto&, const auto&) -> TransitionDefinition<State> { throw std::runtime_error("no"); });
    });
    b.onTransition([&](const auto&) { ++heard; });
  });
  // The handler's exception passes through to the caller before the state is changed or a listener
  // is called.
  EXPECT_THROW(failing->transition(std::make_shared<Start>()), std::runtime_error);
  EXPECT_EQ(failing->currentState(), idle);
  EXPECT_EQ(heard, 0);
}

TEST_F(StateMachineTest, ListenerThatChangesTheListenerListFailsTheTransition) {
  // The listener needs the machine before create() has returned it, so it goes through this
  // pointer, which is set below. It must be set before the first transition.
  Machine* self = nullptr;
  auto disposing = Machine::create([&](Builder& b) {
    b.initialState(std::make_shared<Idle>());
    b.state<Idle>([](Definition<Idle>& on) {
      on.on<Start>([](const auto&, const auto&) { return Definition<Idle>::transitionTo(std::make_shared<Idle>()); });
    });
    // Empties the list of listeners while the machine is still going through it.
    b.onTransition([&](const auto&) { self->dispose(); });
  });
  self = disposing.get();
  // The change is reported as an error of its own instead of the walk going on over a changed
  // list.
  EXPECT_THROW(disposing->transition(std::make_shared<Start>()), ListenerListChangedError);
}

TEST_F(StateMachineTest, SecondDefinitionOfAStateKindReplacesTheFirst) {
  auto replaced = Machine::create([](Builder& b) {
    b.initialState(std::make_shared<Idle>());
    b.state<Idle>([](Definition<Idle>& on) {
      on.on<Start>(
          [](const auto&, const auto&) { return Definition<Idle>::transitionTo(std::make_shared<Counting>(0)); });
    });
    b.state<Idle>([](Definition<Idle>& on) {
      on.on<Tick>(
          [](const auto&, const auto&) { return Definition<Idle>::transitionTo(std::make_shared<Counting>(9)); });
    });
  });
  // The second table takes the first one's place and is not merged with it, so Start, defined only
  // in the first, is now invalid while Tick works.
  EXPECT_EQ(replaced->transition(std::make_shared<Start>()), nullptr);
  EXPECT_NE(replaced->transition(std::make_shared<Tick>()), nullptr);
}

}  // namespace
}  // namespace voxtrel::state_machine
