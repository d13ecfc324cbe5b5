// SPDX-License-Identifier: GPL-3.0-or-later
// A run is its week's challenge only with that week's settings and seeds on its band; scheduling one sets
// the next run up so.
#include "contest_run/verify/challenge_run.h"

#include <gtest/gtest.h>

#include "platform/json_file_preferences_store.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

// Builds a run file that matches a week's challenge, then alters one thing at a time and expects
// challengeProblem to object. The second half goes the other way: scheduleChallenge writes a week
// into AppSettings, kept in a temporary folder, and the pending values are read back. On-air sound
// and lifelike callers are set here by hand because a challenge run needs both.
RunFile filePlaying(const WeeklyChallenge& challenge) {
  return RunFile{.choices = {.contestId = challenge.choices.contestId,
                             .modeId = challenge.choices.modeId,
                             .difficultyId = challenge.choices.difficultyId,
                             .onAirSound = true,
                             .lifelikeCallers = true},
                 .minutes = challenge.minutes,
                 .questionSeed = challenge.questionSeed,
                 .audioSeed = challenge.audioSeed,
                 .challenge = challenge.week};
}

TEST(ChallengeRunTest, OnlyTheWeeksSettingsSeedsAndBandMakeItsChallenge) {
  const WeeklyChallenge week = weeklyChallenge("2026-W51");
  EXPECT_EQ(challengeProblem(filePlaying(week)), std::nullopt);
  RunFile noChallenge = filePlaying(week);
  noChallenge.challenge.clear();
  // The changed seed would be a problem under a named week. With the week cleared there is nothing
  // to compare it with.
  noChallenge.questionSeed += 1;
  EXPECT_EQ(challengeProblem(noChallenge), std::nullopt) << "a run that claims no week is checked as itself";
  // Each case breaks a single condition, so a check that is dropped shows up under its own name.
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  const std::vector<std::pair<const char*, void (*)(RunFile&)>> changes{
      {"another week", [](RunFile& f) { f.challenge = "2026-W52"; }},
      {"no week", [](RunFile& f) { f.challenge = "week 51"; }},
      {"longer", [](RunFile& f) { f.minutes = 60; }},
      {"another seed", [](RunFile& f) { f.audioSeed += 1; }},
      {"without on-air sound", [](RunFile& f) { f.choices.onAirSound = false; }},
      {"without lifelike callers", [](RunFile& f) { f.choices.lifelikeCallers = false; }},
      {"assisted", [](RunFile& f) { f.choices.assisted = true; }},
      {"other voices", [](RunFile& f) { f.choices.worldVoices = true; }},
  };
  for (const auto& [name, change] : changes) {
    // A fresh copy for each case, so that changes do not add up.
    RunFile file = filePlaying(week);
    change(file);
    // The message names the week the file claims after the change: the first case expects "not the
    // challenge of 2026-W52", the second "not the challenge of week 51".
    EXPECT_EQ(challengeProblem(file), "not the challenge of " + file.challenge) << name;
  }
}

class ChallengeSchedulingTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The order of these members matters: the store is loaded from the folder and the settings hold
  // on to the store, so each must be built after, and destroyed before, the one it uses.
  voxtrel::testing::TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder.path()).store;
  settings::AppSettings settings{*store};
};

TEST_F(ChallengeSchedulingTest, TheNextRunIsTheChallengeAndNothingElsePending) {
  // Assistance and a pending replay are set first so that the test can see scheduling undo them;
  // either left over would make the next run something other than the challenge.
  settings.setAssisted(true);
  settings.setPendingReplayRunId("some-run");
  const WeeklyChallenge week = weeklyChallenge("2026-W51");
  const std::string notice = scheduleChallenge(settings, week);
  EXPECT_TRUE(notice.starts_with("Next session is the challenge of 2026-W51: ")) << notice;
  EXPECT_EQ(settings.pendingChallenge(), "2026-W51");
  EXPECT_EQ(settings.pendingQuestionSeed(), week.questionSeed);
  EXPECT_EQ(settings.pendingAudioSeed(), week.audioSeed);
  EXPECT_EQ(settings.pendingReplayRunId(), std::nullopt);
  EXPECT_EQ(settings.contestId(), week.choices.contestId);
  EXPECT_EQ(settings.contestDuration(), week.minutes);
  EXPECT_TRUE(settings.onAirSound());
  EXPECT_TRUE(settings.lifelikeCallers());
  EXPECT_FALSE(settings.assisted());
}

}  // namespace
}  // namespace voxtrel::contest_run
