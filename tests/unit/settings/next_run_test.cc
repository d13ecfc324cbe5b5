// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialogs leave for the next run is what RUN starts, once, even after the program was closed.
#include "settings/next_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/json_file_preferences_store.h"
#include "settings/drill_scheduling.h"
#include "settings/replay_scheduling.h"
#include "support/run_task.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::training {

// A request as a failure shows it.
void PrintTo(const StartRequest& request, std::ostream* out) {
  // An absent seed prints as -1 and an absent replay or drill as "none", so a failure tells a
  // missing value apart from a seed of 0.
  const auto& c = request.choices;
  *out << c.contestId << " " << c.modeId << " " << c.difficultyId << (c.onAirSound ? " on-air" : "")
       << (c.worldVoices ? " world-voices" : "") << (c.lifelikeCallers ? " lifelike" : "")
       << (c.assisted ? " assisted" : "") << ", seeds " << request.questionSeed.value_or(-1) << "/"
       << request.audioSeed.value_or(-1) << ", replay of " << request.replayOf.value_or("none") << ", drill "
       << (request.drill ? drillDescription(*request.drill) : "none") << ", challenge " << request.challenge;
}

}  // namespace voxtrel::training

namespace voxtrel::settings {
namespace {

// With all four flags on, a flag that came back false from the settings would fail the comparison.
const training::RunChoices kPileup{.contestId = "CQ-WW-SSB",
                                   .modeId = "pileup",
                                   .difficultyId = "advanced",
                                   .onAirSound = true,
                                   .worldVoices = true,
                                   .lifelikeCallers = true,
                                   .assisted = true};
const training::DrillFocus kJapan{.characters = "BD", .regions = {"Japan"}};

// The finished run that the replay rows schedule. Its seeds 1234 and 99 differ from the 42/7 and
// 5/6 of the other rows, so a leftover from a replay can be recognised.
training::TrainingRunReview aFinishedRun() {
  training::TrainingRunReview review;
  review.metadata = {.runId = "run-9", .choices = kPileup, .questionSeed = 1234, .audioSeed = 99, .drill = kJapan};
  return review;
}

class NextRunTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  voxtrel::testing::ScopedLogger logged;
};

TEST_F(NextRunTest, EachWayOfArrangingARunIsWhatRunStartsAndItIsUsedUp) {
  // An empty folder yields the default choices. They are read through the settings instead of
  // being spelled out, so the expectations follow the defaults. The loaded store lives only until
  // the end of the next statement, which is why the choices are kept by value.
  const voxtrel::testing::TempDir empty;
  const training::RunChoices stored =
      AppSettings(*platform::JsonFilePreferencesStore::load(empty.path()).store).runChoices();
  struct Case {
    const char* name;
    std::function<void(AppSettings&)> arrange;
    // Fields a row does not name are expected at their defaults: no seed, no replay, no drill.
    training::StartRequest expected;
  };
  const std::vector<Case> cases{
      {"nothing arranged: the settings' choices", [](AppSettings&) {}, {.choices = stored}},
      {"the seed dialog's seeds",
       [](AppSettings& s) {
         s.setPendingQuestionSeed(42);
         s.setPendingAudioSeed(7);
       },
       {.choices = stored, .questionSeed = 42, .audioSeed = 7}},
      {"a replay: the run's choices, seeds, drill and callers",
       [](AppSettings& s) { (void)scheduleReplay(s, aFinishedRun()); },
       {.choices = kPileup, .questionSeed = 1234, .audioSeed = 99, .replayOf = "run-9", .drill = kJapan}},
      {"a drill after a replay: the replay given up, its seeds kept",
       [](AppSettings& s) {
         (void)scheduleReplay(s, aFinishedRun());
         (void)scheduleDrill(s, {.characters = "P", .regions = {"Canada"}});
       },
       {.choices = kPileup,
        .questionSeed = 1234,
        .audioSeed = 99,
        .drill = training::DrillFocus{.characters = "P", .regions = {"Canada"}}}},
      {"a challenge after a replay: neither its callers nor its drill",
       [&](AppSettings& s) {
         (void)scheduleReplay(s, aFinishedRun());
         // The challenge comes second and wins completely: the replay's id run-9, its seeds
         // 1234/99, its choices and its drill must all be gone from the request.
         scheduleNextRun(s, {.choices = stored, .questionSeed = 5, .audioSeed = 6, .challenge = "2026-W51"});
       },
       {.choices = stored, .questionSeed = 5, .audioSeed = 6, .challenge = "2026-W51"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own profile, so nothing pending from one row can reach the next.
    const voxtrel::testing::TempDir profile;
    auto store = platform::JsonFilePreferencesStore::load(profile.path()).store;
    AppSettings arranging(*store);
    c.arrange(arranging);
    // The program closed and started again in between.
    voxtrel::testing::runTask(loop, store->whenPersisted());
    // Loaded from the folder alone, so it sees only what the first store has written. Without the
    // wait above, it could read a file that lacks the arranged values.
    auto reopened = platform::JsonFilePreferencesStore::load(profile.path()).store;
    AppSettings settings(*reopened);
    EXPECT_EQ(takeNextRun(settings), c.expected);
    // Choices are lasting settings, while seeds, replay, drill and challenge are for one run.
    // After the replay row, the second take still has kPileup, but neither 1234 nor 99.
    EXPECT_EQ(takeNextRun(settings), training::StartRequest{.choices = c.expected.choices}) << "started once";
    // Looks at the stored keys themselves, so a value that takeNextRun merely stopped returning
    // would still be found here.
    for (const auto* key : {"setting_pending_replay_run_id", "setting_pending_drill", "setting_pending_challenge",
                            "setting_pending_question_seed", "setting_pending_audio_seed"})
      EXPECT_FALSE(reopened->get(key).has_value()) << key;
  }
}

}  // namespace
}  // namespace voxtrel::settings
