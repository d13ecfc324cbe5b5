// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/verify/run_file.h"

namespace voxtrel::contest_run {

// Where a run replayed from its file first went otherwise than the file claims.
struct Divergence {
  std::int64_t atMs = 0;
  std::string expected;
  std::string happened;

  // "diverged at 83,000 ms: expected QSO K1ABC 5 (he was K1ABC 5), happened QSO K1ABD 5 (he was K1ABC 5)"
  [[nodiscard]] std::string message() const;
};

// What the replay gave: the callers served, the QSOs logged, the review and the inputs as it gave them.
struct ReplayedRun {
  std::vector<training::TrainingRunEvent> served;
  std::vector<db::QsoTableData> qsos;
  training::TrainingRunReview review;
  std::vector<OperatorInput> inputs;
};

// The first difference between what `claimed` says and what `replayed` gave: the callers, the QSOs and the
// operator's inputs in the order of their run time, then the review's figures at the run's end. None when they agree.
[[nodiscard]] std::optional<Divergence> firstDivergence(const RunFile& claimed, const ReplayedRun& replayed);

}  // namespace voxtrel::contest_run
