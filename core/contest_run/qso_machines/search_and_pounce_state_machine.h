// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/qso_machines/single_call_state_machine.h"

namespace voxtrel::contest_run {

// The search-and-pounce QSO machine, starting at `initial`, reporting every attempt to the log and then
// to `listener`.
[[nodiscard]] std::unique_ptr<SingleCallStateMachine> initSearchAndPounceRunStateMachine(
    std::shared_ptr<const SpListeningCq> initial, SingleCallTransitionListener listener);

}  // namespace voxtrel::contest_run
