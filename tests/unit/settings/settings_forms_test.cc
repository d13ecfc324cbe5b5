// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialogs and the duration field store, over a real settings file.
#include <gtest/gtest.h>

#include "contest_run/operator/key_bindings.h"
#include "platform/json_file_preferences_store.h"
#include "settings/duration_input.h"
#include "settings/practice_seed_form.h"
#include "settings/replay_scheduling.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::settings {
namespace {

// Holds one real settings file per test. The member order matters: the store is loaded from the
// folder and the settings refer to the store, so they must be built in this order, and they are
// destroyed in reverse.
class SettingsFormsTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder.path()).store;
  AppSettings settings{*store};
};

TEST(DurationInputTest, ClampsAndFlagsWhatIsAboveTheLimit) {
  // The limit is 120, and only a value above it is flagged: "120" gives 120 unflagged, "121" gives
  // 120 flagged. Digits too many for any integer type still count as too large, not as text,
  // whereas letters, nothing and a negative number give an unflagged 0.
  const struct {
    const char* text;
    DurationInput expected;
  } cases[] = {
      {"", {0, false}},      {"abc", {0, false}},  {"0", {0, false}},    {"45", {45, false}},
      {"120", {120, false}}, {"121", {120, true}}, {"150", {120, true}}, {"99999999999999999999999", {120, true}},
      {"-5", {0, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDurationInput(c.text), c.expected) << c.text;
}

TEST_F(SettingsFormsTest, KeyBindingsLoadDefaultsAndRefuseDuplicates) {
  using contest_run::KeyBindings;
  settings.setKeyBindings({{"tu", "F13"}});  // not a function key: the default stands
  // The position picks the command: entry 0 is CQ and entry 2 is TU. The array is longer than this
  // list, and an entry without an initialiser starts as an empty string, which is how the last
  // command has no key.
  const KeyBindings defaults{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  EXPECT_EQ(contest_run::loadKeyBindings(settings), defaults);

  KeyBindings clash = defaults;
  clash[2] = "F1";  // TU on CQ's key
  EXPECT_FALSE(contest_run::saveKeyBindings(settings, clash));
  // A refused save is all or nothing: CQ's own key was valid, yet it is not written either.
  EXPECT_EQ(settings.keyBinding("cq"), std::nullopt) << "nothing stored";
  // Loading replaced the bad F13 with the default only in its result; the stored value stays until
  // a save succeeds.
  EXPECT_EQ(settings.keyBinding("tu"), "F13");

  KeyBindings swapped = defaults;
  // Exchanges F1 and F8 between entries 0 and 7. Each key still occurs once, so this is no clash.
  std::swap(swapped[0], swapped[7]);
  ASSERT_TRUE(contest_run::saveKeyBindings(settings, swapped));
  EXPECT_EQ(settings.keyBinding("cq"), "F8");
  EXPECT_EQ(settings.keyBinding("no-copy"), "F1");
  // TU was not part of the swap, but its stored F13 is now overwritten with F3.
  EXPECT_EQ(settings.keyBinding("tu"), "F3") << "every key is stored";
  EXPECT_EQ(settings.keyBinding("call"), "F10");
  EXPECT_EQ(contest_run::loadKeyBindings(settings), swapped);

  // The wipe has no key until given one; commands without a key never clash.
  EXPECT_EQ(defaults.back(), "");
  KeyBindings unbound = defaults;
  unbound[0] = "";
  unbound.back() = "F11";
  ASSERT_TRUE(contest_run::saveKeyBindings(settings, unbound));
  // Now two entries are empty, the first and the last. Equal empty strings must not be taken for a
  // duplicate.
  unbound.back() = "";
  ASSERT_TRUE(contest_run::saveKeyBindings(settings, unbound));
  EXPECT_EQ(contest_run::loadKeyBindings(settings), unbound);
  // F2 already belongs to entry 1, so giving the last command a key brings it into the duplicate
  // check.
  unbound.back() = "F2";
  EXPECT_FALSE(contest_run::saveKeyBindings(settings, unbound)) << "the exchange's key";
}

TEST_F(SettingsFormsTest, SeedsAreStoredWithTheirPendingTwinsAndRemovedWhenNotANumber) {
  PracticeSeedForm form = PracticeSeedForm::load(settings);
  EXPECT_EQ(form.questionText, "");
  // The spaces around 42 are there to be trimmed: the stored seed is the number, and the reopened
  // form shows "42" without them.
  form = {.questionText = " 42 ", .audioText = "7", .lockQuestion = true, .lockAudio = false};
  form.save(settings);
  EXPECT_EQ(settings.questionSeed(), 42);
  EXPECT_EQ(settings.audioSeed(), 7);
  // Saving writes each seed twice, as the lasting seed and as the pending one that the next run
  // uses up.
  EXPECT_EQ(settings.pendingQuestionSeed(), 42);
  EXPECT_EQ(settings.pendingAudioSeed(), 7);
  EXPECT_TRUE(settings.lockQuestionSeed());
  EXPECT_FALSE(settings.lockAudioSeed());
  EXPECT_EQ(settings.practiceSeedSummary(), "42, audio seed 7");
  const PracticeSeedForm reopened = PracticeSeedForm::load(settings);
  EXPECT_EQ(reopened.questionText, "42");
  EXPECT_EQ(reopened.audioText, "7");
  EXPECT_TRUE(reopened.lockQuestion);

  // Empty, and too many digits for a number: both seeds and both pending seeds go.
  PracticeSeedForm{.questionText = "", .audioText = "123456789012345678901234567890"}.save(settings);
  // Unusable text removes the old value instead of leaving it: the 42 and 7 saved above must not
  // survive, in either the lasting or the pending seeds.
  EXPECT_EQ(settings.questionSeed(), std::nullopt);
  EXPECT_EQ(settings.audioSeed(), std::nullopt);
  EXPECT_EQ(settings.pendingQuestionSeed(), std::nullopt);
  EXPECT_EQ(settings.pendingAudioSeed(), std::nullopt);
  EXPECT_EQ(settings.practiceSeedSummary(), "");
}

TEST_F(SettingsFormsTest, SeedsSavedOtherThanAPendingReplaysCancelIt) {
  struct Case {
    const char* name;
    const char* question;
    const char* audio;
    bool replayStays;
  };
  // The pending replay has seeds 1234 and 99. One differing seed is enough to cancel it, as 43/99
  // and 1234/7 show; only saving exactly 1234/99 keeps it.
  const Case cases[] = {
      {"both_cleared", "", "", false},
      {"another_question_seed", "43", "99", false},
      {"another_audio_seed", "1234", "7", false},
      {"the_replays_own_seeds", "1234", "99", true},
  };
  for (const auto& c : cases) {
    // The replay is scheduled anew for each row, because the row before may have cancelled it.
    training::TrainingRunReview review;
    review.metadata = {.runId = "run-9",
                       .choices = {.contestId = "CQ-WW-SSB", .modeId = "pileup"},
                       .questionSeed = 1234,
                       .audioSeed = 99};
    (void)scheduleReplay(settings, review);
    // Set beside the replay to show that the challenge stays or goes together with it.
    settings.setPendingChallenge("2026-W51");
    PracticeSeedForm{.questionText = c.question, .audioText = c.audio}.save(settings);
    EXPECT_EQ(settings.pendingReplayRunId().has_value(), c.replayStays) << c.name;
    EXPECT_EQ(settings.pendingChallenge().has_value(), c.replayStays) << c.name;
  }
}

TEST(SeedErrorTest, OnlyWholeNumbersInRangeOrNothingAreAccepted) {
  // Nothing and blanks are accepted because they mean "no seed". The last value is the largest
  // signed 64-bit integer, 2^63 - 1.
  for (const char* accepted : {"", "  ", "0", "42", " 7 ", "9223372036854775807"}) {
    EXPECT_EQ(seedError(accepted), std::nullopt) << accepted;
  }
  // The first value is one above the largest accepted. "4x2" must be refused whole, not read as 4
  // up to the letter.
  for (const char* refused : {"9223372036854775808", "12345678901234567890123", "-1", "4x2"}) {
    EXPECT_EQ(seedError(refused), "Use a whole number from 0 to 9223372036854775807") << refused;
  }
}

TEST_F(SettingsFormsTest, AReplayIsScheduledWithTheRunsSeedsContestModeAndDifficulty) {
  training::TrainingRunReview review;
  review.metadata = {.runId = "run-9",
                     .choices = {.contestId = "IARU-HF", .modeId = "pileup", .difficultyId = "expert"},
                     .contestName = "IARU HF",
                     .questionSeed = 1234,
                     .audioSeed = 99};
  // The message names the question seed only; the audio seed 99 is stored without being mentioned.
  EXPECT_EQ(scheduleReplay(settings, review), "Next session will replay practice seed 1234.");
  EXPECT_EQ(settings.pendingQuestionSeed(), 1234);
  EXPECT_EQ(settings.pendingAudioSeed(), 99);
  EXPECT_EQ(settings.pendingReplayRunId(), "run-9");
  EXPECT_EQ(settings.contestId(), "IARU-HF");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::pileup);
  // The review says "expert", which is none of the known difficulties, so reading it back falls to
  // standard instead of failing.
  EXPECT_EQ(settings.difficulty(), training::TrainingDifficulty::standard) << "an unknown difficulty";
}

}  // namespace
}  // namespace voxtrel::settings
