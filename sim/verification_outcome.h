// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "contest_run/verify/run_verification.h"

namespace voxtrel::sim {

// Writes the verification's outcome, as data, to the descriptor the starting program gave (and closes it);
// a descriptor that cannot be written leaves the outcome untold, which the reader takes as no verification.
void writeOutcome(int descriptor, const contest_run::RunVerification& outcome);

// Lowers the processor time this process may take to `seconds` (never raises it): past it, the system
// ends the process.
void limitProcessorTime(std::int64_t seconds);

}  // namespace voxtrel::sim
