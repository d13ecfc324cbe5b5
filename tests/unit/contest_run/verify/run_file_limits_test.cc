// SPDX-License-Identifier: GPL-3.0-or-later
// A file is held to what a run of its length produces before anything of it is replayed: its clock, the
// moments of its inputs and waits, how many of them come in a second and in the whole run.
#include "contest_run/verify/run_file_limits.h"

#include <gtest/gtest.h>

#include <functional>

namespace voxtrel::contest_run {
namespace {

using Kind = RunTimeline::Kind;

// A minute's run whose clock ticked every second, the fifth 300 ms late; a CQ and a wait before it.
RunFile aMinute() {
  RunFile run{.minutes = 1};
  run.settled.emplace();
  for (std::int64_t second = 1; second < 60; ++second)
    run.settled->push_back({.kind = Kind::tick,
                            .number = static_cast<std::uint64_t>(second),
                            .atMs = second * 1000 + (second == 5 ? 300 : 0),
                            .second = second});
  run.settled->push_back({.kind = Kind::wait, .number = 1, .atMs = 5100, .second = 4});
  run.inputs = {{.atMs = 5200, .second = 4, .command = "CQ"}, {.atMs = 6000, .second = 5, .command = "CQ"}};
  return run;
}

TEST(RunFileLimitsTest, WhatNoRunProducesIsRefusedNamingTheFirst) {
  struct Case {
    const char* name;
    std::function<void(RunFile&)> change;
    // What the refusal says; empty for a file a run could have made.
    const char* says;
  };
  const std::vector<Case> cases{
      {"as made", [](RunFile&) {}, ""},
      {"an input before a late tick, in the second before it", [](RunFile&) {}, ""},
      {"an input on a tick's millisecond, after it", [](RunFile& run) { run.inputs[1].second = 6; }, ""},
      {"an input a second ahead of its millisecond",
       [](RunFile& run) {
         run.inputs[1].atMs = 5900;
         run.inputs[1].second = 6;
       },
       "input 2 at 5,900 ms is in second 6 of the run clock, which had not begun then"},
      {"an input a second behind", [](RunFile& run) { run.inputs[1].second = 4; },
       "input 2 at 6,000 ms is in second 4 of the run clock, which had ticked on by then"},
      // A busy window's tick comes late, and a wait ending meanwhile already carries the second that is due.
      {"a wait in its second before that second's late tick", [](RunFile& run) { (*run.settled)[59].second = 5; }, ""},
      {"a wait ahead of its millisecond", [](RunFile& run) { (*run.settled)[59].second = 6; },
       "the wait numbered 1 at 5,100 ms is in second 6"},
      {"the clock's first tick at three hours", [](RunFile& run) { run.settled->front().atMs = 3 * 3600 * 1000; },
       "the run clock's tick 1 at 10,800,000 ms is after a 1-minute run's end"},
      {"a tick early", [](RunFile& run) { (*run.settled)[9].atMs = 9990; }, "tick 10 at 9,990 ms came early"},
      {"a tick twice", [](RunFile& run) { run.settled->push_back((*run.settled)[3]); }, "tick 4 is marked twice"},
      {"a tick of no second of the run",
       [](RunFile& run) { run.settled->push_back({.kind = Kind::tick, .number = 61, .atMs = 61000, .second = 60}); },
       "tick 61 is no second of a 1-minute run"},
      {"ticks out of order", [](RunFile& run) { (*run.settled)[6].atMs = 9500; },
       "tick 8 came before the one before it"},
      {"a wait numbered twice", [](RunFile& run) { run.settled->push_back(run.settled->back()); },
       "the wait numbered 1 is marked twice"},
      {"an input after the run",
       [](RunFile& run) { run.inputs.push_back({.atMs = 200'000, .second = 60, .command = "CQ"}); },
       "input 3 at 200,000 ms is after a 1-minute run's end"},
      {"inputs out of order", [](RunFile& run) { run.inputs[1].atMs = 5000; },
       "input 2 at 5,000 ms comes before the one before it"},
      {"more keys in a second than a person presses",
       [](RunFile& run) {
         for (int k = 0; k < 21; ++k) run.inputs.push_back({.atMs = 30'000 + k * 10, .second = 30, .command = "CQ"});
       },
       "more than 20 inputs in the second from 30,000 ms"},
      // A tuning knob spun, or a tuning key held down, steps the radio far quicker than keys are pressed.
      {"a knob spun on the whole band",
       [](RunFile& run) {
         for (int k = 0; k < 100; ++k)
           run.inputs.push_back({.atMs = 30'000 + k * 10, .second = 30, .command = "TUNE", .hz = 14'200'000 + k * 50});
       },
       ""},
      {"more tunings in a second than a knob gives",
       [](RunFile& run) {
         for (int k = 0; k < 101; ++k)
           run.inputs.push_back({.atMs = 30'000 + k * 9, .second = 30, .command = "TUNE", .hz = 14'200'000});
       },
       "more than 100 tunings in the second from 30,000 ms"},
      {"more keys than a run of its length has",
       [](RunFile& run) {
         run.inputs.clear();
         for (int k = 0; k < 121; ++k) run.inputs.push_back({.atMs = k * 450 + 5300, .second = 0, .command = "CQ"});
       },
       "121 inputs are more than a 1-minute run makes (120)"},
      {"more waits in a second than a run has",
       [](RunFile& run) {
         for (std::uint64_t k = 0; k < 201; ++k)
           run.settled->push_back({.kind = Kind::segment, .number = k, .atMs = 40'000, .second = 40});
       },
       "more than 200 waits in the second from 40,000 ms"},
      {"a caller after the run", [](RunFile& run) { run.served.push_back({.elapsedMs = 500'000}); },
       "caller 1 at 500,000 ms is after a 1-minute run's end"},
      {"a QSO after the run", [](RunFile& run) { run.qsos.push_back({.utcInSeconds = 4000}); },
       "QSO 1 in second 4000 is after a 1-minute run's end"},
      {"a file without marks, an input on its second",
       [](RunFile& run) {
         run.settled.reset();
         run.inputs[0].second = 5;
       },
       ""},
      {"a file without marks, an input ahead of it",
       [](RunFile& run) {
         run.settled.reset();
         run.inputs[1].second = 7;
       },
       "input 2 at 6,000 ms is in second 7"},
  };
  for (const auto& [name, change, says] : cases) {
    RunFile run = aMinute();
    change(run);
    const auto problem = runFileImpossibility(run);
    if (*says == '\0') {
      EXPECT_FALSE(problem) << name << ": " << *problem;
    } else {
      ASSERT_TRUE(problem) << name;
      EXPECT_NE(problem->find(says), std::string::npos) << name << ": " << *problem;
    }
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
