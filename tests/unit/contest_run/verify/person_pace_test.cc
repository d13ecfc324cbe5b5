// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose Enter comes back after a caller's last word quicker than a person's, time after time, is
// faster than a person; a quick answer now and then, or a handful, is not.
#include "contest_run/verify/person_pace.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

// A run of callers each ending his words and answered `answers[k]` ms later with Enter.
RunFile answered(const std::vector<std::int64_t>& answers) {
  RunFile run{.settled = std::vector<RunTimeline::Mark>{}};
  std::int64_t at = 1000;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    run.settled->push_back({.kind = RunTimeline::Kind::segment, .number = k + 1, .atMs = at, .second = at / 1000});
    run.inputs.push_back({.atMs = at + answers[k], .second = (at + answers[k]) / 1000, .command = "SUBMIT"});
    // His own transmission in between, which nobody answers.
    run.inputs.push_back({.atMs = at + answers[k] + 10, .second = 0, .command = "EXCH"});
    at += 5000;
  }
  return run;
}

TEST(PersonPaceTest, OnlyARunQuickerThanAPersonTimeAfterTimeIsMarked) {
  const auto times = [](std::size_t count, std::int64_t ms) { return std::vector<std::int64_t>(count, ms); };
  auto mixed = times(12, 120);
  for (std::int64_t k = 0; k < 5; ++k) mixed.push_back(900);
  auto luckyFew = times(12, 600);
  for (std::int64_t k = 0; k < 5; ++k) luckyFew.push_back(60);
  auto afterLongSilences = times(12, 150);
  for (std::int64_t k = 0; k < 20; ++k) afterLongSilences.push_back(4000);
  struct Case {
    const char* what;
    std::vector<std::int64_t> answers;
    bool faster;
  };
  const std::vector<Case> cases{
      {"a robot's 0 ms and typing at 50 a second", times(20, 100), true},
      {"mostly quick, a few slow", mixed, true},
      {"Enters long after a silence are not answers", afterLongSilences, true},
      {"a quick operator at 250 ms", times(20, 250), false},
      {"a person with a few lucky quick ones", luckyFew, false},
      {"too few answers to say", times(9, 50), false},
  };
  for (const auto& [what, answers, faster] : cases) {
    const auto problem = paceProblem(answered(answers));
    EXPECT_EQ(problem.has_value(), faster) << what << ": " << problem.value_or("");
    if (problem) {
      EXPECT_TRUE(problem->starts_with("faster than a person")) << *problem;
    }
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
