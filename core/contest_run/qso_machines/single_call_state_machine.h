// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "contest_run/qso_machines/single_call_run_event.h"
#include "contest_run/qso_machines/single_call_run_state.h"
#include "state_machine/state_machine.h"

namespace voxtrel::contest_run {

// The machine type both QSO machines share, and what their listeners receive.
using SingleCallStateMachine = state_machine::StateMachine<SingleCallRunState, SingleCallRunEvent>;
using SingleCallTransition = state_machine::Transition<SingleCallRunState, SingleCallRunEvent>;
using SingleCallTransitionValid = state_machine::TransitionValid<SingleCallRunState, SingleCallRunEvent>;
using SingleCallTransitionListener = std::function<void(const SingleCallTransition&)>;

// A listener that writes every attempt to the log ("onTransition: from=… to=… event=…", the entered
// state being "null" for an invalid attempt) and then hands it to `next`.
[[nodiscard]] SingleCallTransitionListener loggingTransitionListener(SingleCallTransitionListener next);

}  // namespace voxtrel::contest_run
