// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "contest_run/qso_machines/single_call_run_state.h"
#include "contest_run/shared/operation_event.h"

namespace voxtrel::contest_run {

// The messages Enter sends from where the QSO stands and what is typed, as the function keys that send
// them alone (the pad marks them, as contest loggers mark the message Enter will send): his call and the
// exchange to a caller, TU to log him, the own call to a station calling CQ, the exchange to him once his
// has been copied. None where Enter only asks to hear the caller again or can do nothing.
[[nodiscard]] std::vector<OperationEvent> enterSends(QsoStateKind state, bool hasCall, bool hasExchange);

}  // namespace voxtrel::contest_run
