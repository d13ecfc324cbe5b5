// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/single_call_run_state_machine.h"

#include <string>

#include "contest_run/qso_machines/callsign_similarity.h"

namespace voxtrel::contest_run {
namespace {

using Builder = state_machine::StateMachineBuilder<SingleCallRunState, SingleCallRunEvent>;
template <class Kind>
using Definition = state_machine::EventTransitionDefinition<SingleCallRunState, SingleCallRunEvent, Kind>;

state_machine::TransitionDefinition<SingleCallRunState> transitionTo(SingleCallRunStatePtr state) {
  return Definition<SingleCallRunState>::transitionTo(std::move(state));
}

// The caller's reaction to a submitted callsign, shared by the two states that accept one.
template <class Kind>
SingleCallRunStatePtr afterSubmittedCall(const Kind& state, const std::string& submitted) {
  if (submitted == state.call) {
    return std::make_shared<HeAskForExchange>(state.call, state.exchange, submitted, false);
  }
  if (shouldRepeatCallsign(state.call, submitted)) {
    return std::make_shared<HeRepeatCorrectCallAnswer>(state.call, state.exchange, state.pileupCallsigns, submitted);
  }
  return std::make_shared<WaitingSubmitCall>(state.call, state.exchange, state.pileupCallsigns);
}

template <class Kind>
SingleCallRunStatePtr reportOf(const Kind& state, const SubmitCallAndHisExchange& event) {
  return std::make_shared<ReportMyExchange>(state.call, state.exchange, event.call,
                                            std::make_shared<PlayCallExchange>(event.call, event.myExchange, true),
                                            event.isOperateInput, state.pileupCallsigns);
}

template <class Kind>
SingleCallRunStatePtr hisExchangeComing(const Kind& state) {
  return std::make_shared<WaitingSubmitMyExchange>(state.call, state.exchange, state.submittedCall,
                                                   std::make_shared<PlayExchange>(state.exchange, false), false);
}

// Lifelike callers changed (gave up, joined, left after B4) before anyone was worked: they call now.
const auto callersNow = [](const auto&, const auto& event) {
  return transitionTo(std::make_shared<WaitingSubmitCall>(event->call, event->exchange, event->pileupCallsigns));
};

// Both states in which a callsign may be submitted accept the same two callsign events.
template <class Kind>
void defineCallsignEvents(Definition<Kind>& on) {
  on.template on<SubmitCall>(
      [](const auto& state, const auto& event) { return transitionTo(afterSubmittedCall(*state, event->call)); });
  on.template on<SubmitCallAndHisExchange>(
      [](const auto& state, const auto& event) { return transitionTo(reportOf(*state, *event)); });
}

// The operator's questions leave the QSO where it is: who answers, and with what, follows from the question
// (the station's speech reads it from the event), and a retry afterwards is heard as before.
void defineRunMode(Builder& machine) {
  machine.state<WaitingSubmitCall>([](Definition<WaitingSubmitCall>& on) {
    defineCallsignEvents(on);
    auto again = [](const auto& state, const auto&) {
      return transitionTo(std::make_shared<WaitingSubmitCall>(state->call, state->exchange, state->pileupCallsigns));
    };
    on.on<Retry>(again);
    on.on<AskCall>(again);
    on.on<QueryPartialCall>(again);
    on.on<CallersChanged>(callersNow);
  });
  machine.state<HeRepeatCorrectCallAnswer>([](Definition<HeRepeatCorrectCallAnswer>& on) {
    defineCallsignEvents(on);
    on.on<SubmitHisExchange>([](const auto& state, const auto&) { return transitionTo(hisExchangeComing(*state)); });
    on.on<Retry>([](const auto& state, const auto&) { return transitionTo(state); });
    on.on<AskCall>([](const auto& state, const auto&) { return transitionTo(state); });
    on.on<QueryPartialCall>([](const auto& state, const auto&) { return transitionTo(state); });
    on.on<CallersChanged>(callersNow);
  });
  machine.state<HeAskForExchange>([](Definition<HeAskForExchange>& on) {
    on.on<SubmitHisExchange>([](const auto& state, const auto&) { return transitionTo(hisExchangeComing(*state)); });
    on.on<Retry>([](const auto& state, const auto&) {
      return transitionTo(std::make_shared<HeAskForExchange>(state->call, state->exchange, state->submittedCall, true));
    });
    // Sent B4, a station worked before leaves, and the others call.
    on.on<CallersChanged>(callersNow);
    // Asked for his call after confirming it, he says it again, and the exchange key still moves on.
    on.on<AskCall>([](const auto& state, const auto&) {
      return transitionTo(std::make_shared<HeRepeatCorrectCallAnswer>(
          state->call, state->exchange, std::vector<std::string>{}, state->submittedCall));
    });
  });
  machine.state<ReportMyExchange>([](Definition<ReportMyExchange>& on) {
    on.on<ReceiveExchange>([](const auto& state, const auto&) {
      return transitionTo(std::make_shared<WaitingSubmitMyExchange>(
          state->call, state->exchange, state->submittedCall,
          detail::_calcuateSingleCallAudioPlayType(state->submittedCall, state->call, state->exchange),
          state->isOperateInput));
    });
    on.on<ReceiveExchangeFrom>([](const auto& state, const auto& event) {
      return transitionTo(std::make_shared<WaitingSubmitMyExchange>(
          event->call, event->exchange, state->submittedCall,
          detail::_calcuateSingleCallAudioPlayType(state->submittedCall, event->call, event->exchange),
          state->isOperateInput));
    });
    on.on<CallerAnswers>([](const auto& state, const auto& event) {
      return transitionTo(std::make_shared<WaitingSubmitMyExchange>(state->call, state->exchange, state->submittedCall,
                                                                    event->playType, state->isOperateInput));
    });
    on.on<CallerAsks>([](const auto& state, const auto& event) {
      return transitionTo(std::make_shared<HeAsksOperator>(state->call, state->exchange, state->submittedCall,
                                                           event->question, state->isOperateInput));
    });
    // Only the true caller calls again, whatever the pile-up was.
    on.on<CallsignInvalid>([](const auto& state, const auto&) {
      return transitionTo(std::make_shared<WaitingSubmitCall>(state->call, state->exchange));
    });
  });
  machine.state<WaitingSubmitMyExchange>([](Definition<WaitingSubmitMyExchange>& on) {
    on.on<SubmitMyExchange>([](const auto& state, const auto& event) {
      std::optional<std::string> corrected;
      if (!event->call.empty() && event->call != state->submittedCall) corrected = event->call;
      return transitionTo(std::make_shared<QsoEnd>(state->call, state->exchange, state->submittedCall, event->exchange,
                                                   std::move(corrected)));
    });
    auto again = [](const auto& state, const auto&) {
      return transitionTo(std::make_shared<WaitingSubmitMyExchange>(state->call, state->exchange, state->submittedCall,
                                                                    state->playType, state->isOperateInput));
    };
    on.on<Retry>(again);
    on.on<AskExchange>(again);
    on.on<AskCall>(again);
  });
  // The caller who asked waits for the part he asked for: the exchange key (or the report sent again) for
  // the report or the number, the <my> key for the call; anything else, and he asks again.
  machine.state<HeAsksOperator>([](Definition<HeAsksOperator>& on) {
    auto answered = [](const HeAsksOperator& state) {
      return transitionTo(std::make_shared<WaitingSubmitMyExchange>(
          state.call, state.exchange, state.submittedCall, std::make_shared<PlayExchange>(state.exchange, false),
          state.isOperateInput));
    };
    // The report (his exchange key, or the report sent again) answers "AGAIN?" and "NUMBER?".
    auto report = [answered](const auto& state, const auto&) {
      return state->question != CallerQuestion::yourCall ? answered(*state) : transitionTo(state);
    };
    on.on<SubmitHisExchange>(report);
    on.on<SubmitCallAndHisExchange>(report);
    on.on<SendMyCall>([answered](const auto& state, const auto&) {
      return state->question == CallerQuestion::yourCall ? answered(*state) : transitionTo(state);
    });
    on.on<Retry>([](const auto& state, const auto&) { return transitionTo(state); });
  });
  machine.state<QsoEnd>([](Definition<QsoEnd>& on) {
    on.on<NextCall>([](const auto&, const auto& event) {
      return transitionTo(std::make_shared<WaitingSubmitCall>(event->call, event->exchange, event->pileupCallsigns));
    });
  });
}

}  // namespace

std::unique_ptr<SingleCallStateMachine> initSingleCallRunStateMachine(std::shared_ptr<const WaitingSubmitCall> initial,
                                                                      SingleCallTransitionListener listener) {
  return SingleCallStateMachine::create([&](Builder& machine) {
    machine.initialState(std::move(initial));
    defineRunMode(machine);
    machine.onTransition(loggingTransitionListener(std::move(listener)));
  });
}

AudioPlayTypePtr detail::_calcuateSingleCallAudioPlayType(std::string_view submittedCall, std::string_view call,
                                                          std::string_view exchange) {
  if (call == submittedCall) return std::make_shared<PlayExchange>(std::string(exchange), false);
  if (shouldRepeatCallsign(call, submittedCall)) {
    return std::make_shared<PlayCallExchange>(std::string(call), std::string(exchange), false);
  }
  return std::make_shared<NoPlay>();
}

}  // namespace voxtrel::contest_run
