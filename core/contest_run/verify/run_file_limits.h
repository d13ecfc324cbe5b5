// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "contest_run/verify/run_file.h"

namespace voxtrel::contest_run {

// The first thing in `file` that no run of its length produces, said for the user ("input 12 at 3,000 ms
// is in second 4 of the run clock, which had not begun then"); none for a file a run could have made.
// A replay costs what its run cost: in time, as long as the run's clock ran, and in memory, what its
// inputs and waits made. A file held to what a run produces can cost no more than a long run does.
[[nodiscard]] std::optional<std::string> runFileImpossibility(const RunFile& file);

}  // namespace voxtrel::contest_run
