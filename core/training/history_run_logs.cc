// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/history_run_logs.h"

namespace voxtrel::training {

// Queries one run at a time, pairing its rows with its difficulty; `history` is taken by value so
// the coroutine owns it across each suspension.
async::Task<std::vector<RunLog>> historyRunLogs(db::AppDatabase& database, std::vector<TrainingRunReview> history) {
  std::vector<RunLog> runs;
  runs.reserve(history.size());
  for (const auto& review : history) {
    auto rows = co_await database.qsosOfRun(review.metadata.runId);
    runs.push_back({.difficultyId = review.metadata.choices.difficultyId, .rows = std::move(rows)});
  }
  co_return runs;
}

}  // namespace voxtrel::training
