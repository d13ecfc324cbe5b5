// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "async/task.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "training/character_confusions.h"
#include "training/drill_focus.h"
#include "training/training_run_review.h"

namespace voxtrel::app {

// What the runs of the history miscopied, and the drill "Practice these" makes of it.
struct HistoryMistakes {
  // How many runs it sums.
  std::size_t runs = 0;
  training::Mistakes mistakes;
  // None when too little was miscopied to drill.
  std::optional<training::DrillFocus> drill;
};

// Reads the logged QSOs of the runs of `history` from the database and sums what they miscopied, by the
// callers' regions as `dxcc` places them. Raises when the QSOs cannot be read.
[[nodiscard]] async::Task<HistoryMistakes> historyMistakes(db::AppDatabase& database, const dxcc::DxccManager& dxcc,
                                                           std::vector<training::TrainingRunReview> history);

}  // namespace voxtrel::app
