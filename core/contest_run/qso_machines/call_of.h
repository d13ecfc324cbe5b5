// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "contest_run/qso_machines/single_call_run_state.h"

namespace voxtrel::contest_run {

// The caller's callsign of any QSO state, run or search and pounce.
[[nodiscard]] const std::string& callOf(const SingleCallRunState& state);

}  // namespace voxtrel::contest_run
