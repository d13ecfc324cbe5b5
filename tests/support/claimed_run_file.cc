// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/claimed_run_file.h"

#include "contest_run/verify/run_file.h"

namespace voxtrel::testing {

// Builds a run and its review around the same call, contest and mode, and writes the score
// straight into the review instead of computing it. The call doubles as the run id, so different
// calls give different ids.
std::string claimedRunFile(const std::string& call, std::int64_t score) {
  contest_run::RunFile run{.programVersion = "0.1.0",
                           .choices = {.contestId = "CQ-WPX", .modeId = "run", .difficultyId = "standard"},
                           .contestFile = R"({"id": "CQ-WPX"})",
                           .minutes = 1,
                           .stationCallsign = call};
  run.review.metadata = {.runId = call, .choices = {.contestId = "CQ-WPX", .modeId = "run"}, .contestName = "CQ WPX"};
  run.review.score = score;
  return run.encode();
}

}  // namespace voxtrel::testing
