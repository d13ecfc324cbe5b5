// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

#include "contest_run/qso_machines/single_call_state_machine.h"

namespace voxtrel::contest_run {

// The run-mode QSO machine (run and pile-up modes), starting at `initial`, reporting every attempt to
// the log and then to `listener`.
[[nodiscard]] std::unique_ptr<SingleCallStateMachine> initSingleCallRunStateMachine(
    std::shared_ptr<const WaitingSubmitCall> initial, SingleCallTransitionListener listener);

namespace detail {
// How the caller answers the operator's report of `submittedCall`: his exchange when the call was right,
// his corrected call and exchange when it was close, nothing when it was far off.
[[nodiscard]] AudioPlayTypePtr _calcuateSingleCallAudioPlayType(std::string_view submittedCall, std::string_view call,
                                                                std::string_view exchange);
}  // namespace detail

}  // namespace voxtrel::contest_run
