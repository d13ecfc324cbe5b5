// SPDX-License-Identifier: GPL-3.0-or-later
// A run's event log keeps its marks and inputs compact and gives them back as events in the very order
// they came among the others: a replay and a run file read where each input came among the marks.
#include "contest_run/run/run_event_log.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {
using training::TrainingRunEvent;

TEST(RunEventLogTest, EveryEntryComesBackAsItsEventInTheOrderItCame) {
  RunEventLog log;
  const TrainingRunEvent qrm{.elapsedMs = 900, .type = "qrm", .callsign = "K1ABC", .heardAtMs = 850};
  const TrainingRunEvent query{.elapsedMs = 1500, .type = "query", .callsign = "K1?"};
  const RunTimeline::Mark tick{.kind = RunTimeline::Kind::tick, .number = 1, .atMs = 1000, .second = 1};
  const RunTimeline::Mark wait{.kind = RunTimeline::Kind::wait, .number = 7, .atMs = 1000, .second = 1};
  const OperatorInput submit{.atMs = 1000, .second = 1, .command = "SUBMIT", .call = "K1ABC", .exchange = "59 14"};
  log.addMark(wait);
  log.add(qrm);
  log.addMark(tick);
  log.addInput(submit);
  log.add(query);
  log.addMark(wait);

  std::vector<TrainingRunEvent> all{{.elapsedMs = 10, .callsign = "DL1ABC"}};
  log.appendTo(all);
  const std::vector<TrainingRunEvent> expected{
      {.elapsedMs = 10, .callsign = "DL1ABC"},
      {.elapsedMs = 1000, .runSecond = 1, .type = "settled", .command = "wait", .number = 7},
      qrm,
      {.elapsedMs = 1000, .runSecond = 1, .type = "settled", .command = "tick", .number = 1},
      {.elapsedMs = 1000,
       .runSecond = 1,
       .type = "input",
       .callsign = "K1ABC",
       .exchange = "59 14",
       .command = "SUBMIT"},
      query,
      {.elapsedMs = 1000, .runSecond = 1, .type = "settled", .command = "wait", .number = 7},
  };
  EXPECT_EQ(all, expected);
  // What the review reads: the events alone.
  EXPECT_EQ(log.events(), (std::vector<TrainingRunEvent>{qrm, query}));

  log.clear();
  std::vector<TrainingRunEvent> none;
  log.appendTo(none);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(log.events().empty());
}

}  // namespace
}  // namespace voxtrel::contest_run
