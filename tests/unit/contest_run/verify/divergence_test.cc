// SPDX-License-Identifier: GPL-3.0-or-later
// Where a replayed run first went otherwise than its file claims.
#include "contest_run/verify/divergence.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

// Describes a ten-minute run with two callers, one logged QSO and its scores, which serves as the
// claim. The test replays it unchanged, then with one change at a time, and compares the whole
// text of the first divergence.
RunFile claimed() {
  RunFile run{.minutes = 10,
              .served = {{.elapsedMs = 1000, .callsign = "K1ABC", .exchange = "5"},
                         {.elapsedMs = 12000, .callsign = "DL1XYZ", .exchange = "14"}},
              .qsos = {{.utcInSeconds = 11,
                        .callsign = "K1ABC",
                        .callsignCorrect = "K1ABC",
                        .exchange = "5",
                        .exchangeCorrect = "5"}}};
  run.review.qsoCount = 1;
  run.review.correctCount = 1;
  run.review.score = 3;
  run.review.checkedScore = 3;
  return run;
}

TEST(DivergenceTest, TheFirstDifferenceIsNamedWithItsMillisecond) {
  const RunFile file = claimed();
  // The unchanged replay must show no divergence; only then can each message below be put down to
  // its one change.
  const ReplayedRun same{.served = file.served, .qsos = file.qsos, .review = file.review};
  EXPECT_FALSE(firstDivergence(file, same));

  struct Case {
    const char* what;
    std::function<void(ReplayedRun&)> change;
    const char* message;
  };
  // Times come from the event: a QSO at second 11 gives 11,000 ms, a caller uses its own
  // elapsedMs. Scores belong to no event, so they are placed at the end of the run, 10 minutes or
  // 600,000 ms. When the two sides differ in time, the earlier one leads the message and each side
  // states its own.
  const std::vector<Case> cases{
      {"a QSO logged otherwise", [](ReplayedRun& run) { run.qsos[0].callsign = "K1ABD"; },
       "diverged at 11,000 ms: expected QSO K1ABC 5 (he was K1ABC 5), happened QSO K1ABD 5 (he was K1ABC 5)"},
      {"a QSO a second earlier", [](ReplayedRun& run) { run.qsos[0].utcInSeconds = 10; },
       "diverged at 10,000 ms: expected QSO K1ABC 5 (he was K1ABC 5) at 11,000 ms, happened QSO K1ABC 5 (he was "
       "K1ABC 5) at 10,000 ms"},
      {"a caller never served", [](ReplayedRun& run) { run.served.pop_back(); },
       "diverged at 12,000 ms: expected caller DL1XYZ 14, happened nothing"},
      {"a QSO more", [](ReplayedRun& run) { run.qsos.push_back(run.qsos[0]), run.qsos[1].utcInSeconds = 30; },
       "diverged at 30,000 ms: expected nothing, happened QSO K1ABC 5 (he was K1ABC 5)"},
      {"another score", [](ReplayedRun& run) { run.review.score = 2; },
       "diverged at 600,000 ms: expected claimed score 3, happened claimed score 2"},
      {"another checked score", [](ReplayedRun& run) { run.review.checkedScore = 1; },
       "diverged at 600,000 ms: expected checked score 3, happened checked score 1"},
  };
  for (const auto& [what, change, message] : cases) {
    ReplayedRun replayed = same;
    change(replayed);
    const auto divergence = firstDivergence(file, replayed);
    // Has to stop the test when empty, since the next line dereferences it.
    ASSERT_TRUE(divergence) << what;
    EXPECT_EQ(divergence->message(), message) << what;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
