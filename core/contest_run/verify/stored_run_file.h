// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "async/task.h"
#include "contest_run/verify/run_file.h"
#include "db/app_database.h"
#include "training/training_run_review.h"

namespace voxtrel::contest_run {

// The run file of a run of the history, with its QSOs and event log read from the database, signed with
// the installation's key kept in `keyFolder` (made there at first use). Raises `RunFileError` for a run
// recorded before runs kept what their files need, one that drew on the operator's own call files, or
// when they or the key cannot be read.
[[nodiscard]] async::Task<RunFile> storedRunFile(db::AppDatabase& database, training::TrainingRunReview review,
                                                 std::filesystem::path keyFolder);

}  // namespace voxtrel::contest_run
