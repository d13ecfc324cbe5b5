// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "simulation.h"

namespace voxtrel::sim {

// What voxtrel-sim prints for a run, as one JSON line: the review's keys, then "qsos" (each logged QSO as
// a log checker judges it: call, trueCall, exchange, trueExchange, result, elapsedMs, in the log table's
// order) and "confusions" (the characters miscopied: truth, typed, count, the most frequent first).
[[nodiscard]] std::string runReport(const SimulatedRun& run);

}  // namespace voxtrel::sim
