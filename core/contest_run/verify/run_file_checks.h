// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "common/time_format.h"
#include "contest_run/verify/run_file.h"

namespace voxtrel::contest_run {

// Why a run file is refused before it is replayed: unsigned, or changed since its installation signed it;
// QSOs logged by another station than its own; a challenge of a week that is not its, has not begun by
// `now` or does not exist. None for a file worth replaying.
[[nodiscard]] std::optional<std::string> runFileProblem(const RunFile& file, UtcTime now);

}  // namespace voxtrel::contest_run
