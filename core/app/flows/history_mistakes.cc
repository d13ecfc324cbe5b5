// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/flows/history_mistakes.h"

#include "contest_run/world/caller_region.h"
#include "training/history_run_logs.h"

namespace voxtrel::app {

// Loads the run logs of a history, sums their mistakes by caller region and derives the practice
// drill from those sums.
async::Task<HistoryMistakes> historyMistakes(db::AppDatabase& database, const dxcc::DxccManager& dxcc,
                                             std::vector<training::TrainingRunReview> history) {
  const std::vector<training::RunLog> runs = co_await training::historyRunLogs(database, std::move(history));
  HistoryMistakes read{.runs = runs.size(),
                       .mistakes = training::mistakesOf(runs, contest_run::callerRegionLookup(dxcc))};
  // Filled in after the aggregate is built, since the drill is worked out from the confusions and
  // groups just summed.
  read.drill = training::drillFocusFrom(read.mistakes.confusions, read.mistakes.groups);
  co_return read;
}

}  // namespace voxtrel::app
