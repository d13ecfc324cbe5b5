// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "async/task.h"
#include "db/app_database.h"
#include "training/character_confusions.h"
#include "training/training_run_review.h"

namespace voxtrel::training {

// The logged QSOs of each stored run, read from the history database, in the order of `history`.
[[nodiscard]] async::Task<std::vector<RunLog>> historyRunLogs(db::AppDatabase& database,
                                                              std::vector<TrainingRunReview> history);

}  // namespace voxtrel::training
