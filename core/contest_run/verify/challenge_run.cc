// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/challenge_run.h"

#include "contest_type/contest_registry.h"
#include "settings/next_run.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {

// Sets up a week's challenge as the next run, and checks that a run file naming a week was played
// as that week's challenge. Both work from the same value, the choices, minutes and seeds of a
// `WeeklyChallenge`: one side stores them, the other rebuilds them from the file and compares them
// with what the week's name yields.
std::string scheduleChallenge(settings::AppSettings& settings, const WeeklyChallenge& challenge) {
  settings::scheduleNextRun(settings, {.choices = challenge.choices,
                                       .questionSeed = challenge.questionSeed,
                                       .audioSeed = challenge.audioSeed,
                                       .challenge = challenge.week});
  settings.setContestDuration(challenge.minutes);
  const auto& contest = contest_type::ContestRegistry::byId(challenge.choices.contestId);
  std::string notice = "Next session is the challenge of " + challenge.week + ": ";
  notice.append(contest.name());
  notice.append(", ");
  notice.append(training::label(training::trainingModeFromId(challenge.choices.modeId)));
  notice.append(", ");
  notice.append(training::label(training::trainingDifficultyFromId(challenge.choices.difficultyId)));
  notice.append(", " + std::to_string(challenge.minutes) + " minutes.");
  return notice;
}

std::optional<std::string> challengeProblem(const RunFile& file, UtcTime now) {
  if (file.challenge.empty()) return std::nullopt;
  const std::string refused = "not the challenge of " + file.challenge;
  // A name that gives no start falls through to the comparison below and is refused there. A week
  // starting exactly at `now` counts as begun.
  if (const auto start = isoWeekStart(file.challenge); start && *start > now)
    return refused + ": that week has not begun";
  const WeeklyChallenge played{.week = file.challenge,
                               .choices = file.choices,
                               .minutes = file.minutes,
                               .questionSeed = file.questionSeed,
                               .audioSeed = file.audioSeed};
  // The name is tested first, so `weeklyChallenge` is called only for a well-formed week.
  if (isIsoWeek(file.challenge) && played == weeklyChallenge(file.challenge)) return std::nullopt;
  return refused;
}

std::optional<std::string> challengeProblem(const RunFile& file) {
  return challengeProblem(file,
                          std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
}

}  // namespace voxtrel::contest_run
