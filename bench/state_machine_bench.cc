// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one valid transition of the state machine framework with two listeners.
#include <benchmark/benchmark.h>

#include "contest_run/qso_machines/single_call_run_event.h"
#include "contest_run/qso_machines/single_call_run_state.h"
#include "contest_run/qso_machines/single_call_state_machine.h"

namespace {
using namespace voxtrel::contest_run;
using Builder = voxtrel::state_machine::StateMachineBuilder<SingleCallRunState, SingleCallRunEvent>;
using Definition =
    voxtrel::state_machine::EventTransitionDefinition<SingleCallRunState, SingleCallRunEvent, HeAskForExchange>;

// Measures a machine that can take the same event without end: `Retry` leads from
// `HeAskForExchange` to a fresh `HeAskForExchange`, so no iteration has to reset it. Each
// iteration therefore pays for a new state object as well as the lookup and both listeners. The
// listeners share `heard`, which a valid transition raises by two.
void BM_ValidTransitionWithTwoListeners(benchmark::State& state) {
  int heard = 0;
  auto machine = SingleCallStateMachine::create([&](Builder& b) {
    b.initialState(std::make_shared<HeAskForExchange>("DL1ABC", "15", "DL1ABC", false));
    b.state<HeAskForExchange>([](Definition& on) {
      on.on<Retry>([](const auto& s, const auto&) {
        return Definition::transitionTo(
            std::make_shared<HeAskForExchange>(s->call, s->exchange, s->submittedCall, true));
      });
    });
    b.onTransition([&](const SingleCallTransition&) { ++heard; });
    b.onTransition([&](const SingleCallTransition& t) { heard += t.isValid() ? 1 : 0; });
  });
  // Made once outside the timed loop, so that allocating the event is not part of the measured
  // cost.
  const SingleCallRunEventPtr retry = std::make_shared<Retry>();
  for (auto _ : state) benchmark::DoNotOptimize(machine->transition(retry));
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_ValidTransitionWithTwoListeners);

}  // namespace
