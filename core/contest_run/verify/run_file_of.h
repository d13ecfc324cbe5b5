// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "contest_run/verify/run_file.h"

namespace voxtrel::contest_run {

// The run file of a finished run, from its review, its QSOs and its event log (the operator's inputs and
// the callers served). Raises `RunFileError` for a run recorded before the settings it read were kept.
[[nodiscard]] RunFile runFileOf(const training::TrainingRunReview& review, const std::vector<db::QsoTableData>& qsos,
                                const std::vector<training::TrainingRunEvent>& events);

}  // namespace voxtrel::contest_run
