// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/search_and_pounce_state_machine.h"

#include "contest_run/qso_machines/search_and_pounce_event.h"

namespace voxtrel::contest_run {
namespace {

using Builder = state_machine::StateMachineBuilder<SingleCallRunState, SingleCallRunEvent>;
template <class Kind>
using Definition = state_machine::EventTransitionDefinition<SingleCallRunState, SingleCallRunEvent, Kind>;

// Every state moves on to the next station's CQ when `NextCall` arrives; its pile-up list is not used.
template <class Kind>
void defineNextStation(Definition<Kind>& on) {
  // The old state is not read, so the operator can leave a station before its QSO reaches
  // `SpQsoEnd`.
  on.template on<NextCall>([](const auto&, const auto& event) {
    return Definition<Kind>::transitionTo(std::make_shared<SpListeningCq>(event->call, event->exchange));
  });
}

// A retry, or a question the station answers, leaves the state as it is.
template <class Event, class Kind>
void defineStays(Definition<Kind>& on) {
  // Hands back the same state object instead of building an equal one, which works because states
  // are immutable.
  on.template on<Event>([](const auto& state, const auto&) { return Definition<Kind>::transitionTo(state); });
}

// The round is `SpListeningCq`, `SpWaitingHisExchange` on `SpPounce`, `SpQsoEnd` on
// `SpSubmitHisExchange`, then `SpListeningCq` again on `NextCall`.
void defineSearchAndPounce(Builder& machine) {
  machine.state<SpListeningCq>([](Definition<SpListeningCq>& on) {
    on.on<SpPounce>([](const auto& state, const auto&) {
      return Definition<SpListeningCq>::transitionTo(
          std::make_shared<SpWaitingHisExchange>(state->call, state->exchange));
    });
    defineStays<Retry>(on);
    defineStays<AskCall>(on);
    defineStays<QueryPartialCall>(on);
    defineNextStation(on);
  });
  machine.state<SpWaitingHisExchange>([](Definition<SpWaitingHisExchange>& on) {
    on.on<SpSubmitHisExchange>([](const auto& state, const auto& event) {
      // The end state joins the station's exchange, carried along since the CQ, with the
      // operator's own, which arrives only in this event.
      return Definition<SpWaitingHisExchange>::transitionTo(
          std::make_shared<SpQsoEnd>(state->call, state->exchange, event->myExchange));
    });
    defineStays<Retry>(on);
    defineStays<AskExchange>(on);
    defineStays<AskCall>(on);
    defineNextStation(on);
  });
  // A finished QSO defines neither retries nor questions; `NextCall` is its one way on.
  machine.state<SpQsoEnd>([](Definition<SpQsoEnd>& on) { defineNextStation(on); });
}

}  // namespace

std::unique_ptr<SingleCallStateMachine> initSearchAndPounceRunStateMachine(std::shared_ptr<const SpListeningCq> initial,
                                                                           SingleCallTransitionListener listener) {
  // The lambda holds references to this function's parameters and moves out of them, so `create`
  // must run it before returning, and only once.
  return SingleCallStateMachine::create([&](Builder& machine) {
    machine.initialState(std::move(initial));
    defineSearchAndPounce(machine);
    machine.onTransition(loggingTransitionListener(std::move(listener)));
  });
}

}  // namespace voxtrel::contest_run
