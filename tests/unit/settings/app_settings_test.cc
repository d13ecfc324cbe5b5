// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "logging/log.h"
#include "support/scoped_logger.h"
#include "platform/json_file_preferences_store.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::settings {
namespace {
using voxtrel::testing::TempDir;

// Exercises the typed settings on top of a preferences store kept in a temporary folder. Tests
// write through one side and read through the other: setters are checked by the raw value in the
// store, and getters by values put there directly, as a hand edit might leave them. Stored values
// that cannot be used read as defaults without being erased. Where persistence matters, the test
// waits for whenPersisted before reading the disk. This helper builds the history entries, told
// apart by their run id alone.
training::TrainingRunReview reviewNumber(int n) {
  training::TrainingRunReview review;
  review.metadata.runId = "run-" + std::to_string(n);
  review.metadata.choices.contestId = "CQ-WPX";
  review.metadata.contestName = "CQ WPX";
  review.metadata.choices.modeId = "run";
  review.metadata.choices.difficultyId = "standard";
  return review;
}

class AppSettingsTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The order of these members matters: the store is loaded from the folder and the settings work
  // on the store, so each must exist before the next and be destroyed after it.
  voxtrel::testing::ScopedLogger logged;
  TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder.path()).store;
  AppSettings settings{*store};
};

TEST_F(AppSettingsTest, TheWindowComesBackAsItWasClosedAndOnlyWhole) {
  EXPECT_FALSE(settings.windowState().has_value());
  // The negative x has to survive as it is, since a window may begin left of the screen's edge.
  const platform::WindowState closed{.frame = {.x = -8, .y = 27, .width = 1400, .height = 900}, .maximized = true};
  settings.setWindowState(closed);
  EXPECT_EQ(settings.windowState(), closed);
  // Reopened from the file, as the next start reads it.
  voxtrel::testing::runTask(loop, store->whenPersisted());
  // A second store built from the same folder sees only what is on disk, so the wait above must
  // come first.
  auto reopened = platform::JsonFilePreferencesStore::load(folder.path()).store;
  EXPECT_EQ(AppSettings(*reopened).windowState(), closed);
  // A part missing (a hand edit) is no place at all: the window opens as on a first start.
  store->remove("setting_window_height");
  EXPECT_FALSE(settings.windowState().has_value());
  // A number far beyond any screen is held to one the window system takes.
  store->set("setting_window_height", std::int64_t{1} << 40);
  // The stored 1,099,511,627,776 is read as 1,048,576.
  EXPECT_EQ(settings.windowState()->frame.height, 1 << 20);
}

TEST_F(AppSettingsTest, FreshStoreReadsTheDefaults) {
  EXPECT_EQ(settings.contestId(), "CQ-WPX");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::run);
  EXPECT_EQ(settings.difficulty(), training::TrainingDifficulty::standard);
  EXPECT_EQ(settings.phonicType(), audio::PhonicType::standard);
  EXPECT_EQ(settings.contestDuration(), 10);
  EXPECT_EQ(settings.stationCallsign(), "");
  // An unset seed is an empty optional, which keeps it apart from a seed of zero.
  EXPECT_FALSE(settings.questionSeed().has_value());
  EXPECT_FALSE(settings.audioSeed().has_value());
  EXPECT_FALSE(settings.lockQuestionSeed());
  EXPECT_FALSE(settings.lockAudioSeed());
  EXPECT_FALSE(settings.verboseLogging());
  EXPECT_EQ(settings.audioVolume(), 1.0);
  EXPECT_TRUE(settings.sessionHistory().empty());
  EXPECT_EQ(settings.practiceSeedSummary(), "");
  EXPECT_TRUE(settings.stationExchangeConfig("CQ-WW-SSB").values().empty());
}

TEST_F(AppSettingsTest, LimitsAreAppliedOnWriteAndRead) {
  // The setter limits the value before storing it, so 150 is already 120 in the store.
  settings.setContestDuration(150);
  EXPECT_EQ(store->get("setting_contest_duration"), platform::PreferenceValue(std::int64_t{120}));
  // Written past the setter, 500 shows that the getter applies the same limit by itself.
  store->set("setting_contest_duration", std::int64_t{500});
  EXPECT_EQ(settings.contestDuration(), 120);
  // The volume range is 0.2 to 1.2: 0.1 is raised, 5.0 is lowered and 0.7 is left alone.
  for (auto [written, stored] : {std::pair{0.1, 0.2}, std::pair{5.0, 1.2}, std::pair{0.7, 0.7}}) {
    settings.setAudioVolume(written);
    EXPECT_EQ(settings.audioVolume(), stored);
  }
}

TEST_F(AppSettingsTest, EnumeratedSettingsFallBackForUnknownValues) {
  // An integer is the right kind here, but 7 stands for no phonic type.
  store->set("setting_phonic_type", std::int64_t{7});
  EXPECT_EQ(settings.phonicType(), audio::PhonicType::standard);
  settings.setPhonicType(audio::PhonicType::mixed);
  EXPECT_EQ(store->get("setting_phonic_type"), platform::PreferenceValue(std::int64_t{2}));
  // The capital letter differs from the id "run", and the mode still comes out as run.
  settings.setContestModeId("Run");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::run);
  settings.setContestModeId("search-and-pounce");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::searchAndPounce);
  // A text is the right kind, but "hard" is no known difficulty. This setting is stored by name,
  // whereas the phonic type above is stored as a number.
  store->set("setting_difficulty", std::string("hard"));
  EXPECT_EQ(settings.difficulty(), training::TrainingDifficulty::standard);
  settings.setDifficulty(training::TrainingDifficulty::advanced);
  EXPECT_EQ(store->get("setting_difficulty"), platform::PreferenceValue(std::string("advanced")));
}

TEST_F(AppSettingsTest, OptionalSeedsAndTheSummary) {
  struct Case {
    std::optional<std::int64_t> question;
    std::optional<std::int64_t> audio;
    const char* summary;
  };
  // The audio seed is mentioned only when it differs from the question seed, so 12 with 12 gives
  // "12" and 12 with 34 names both. Without a question seed the summary is empty even though an
  // audio seed is set.
  for (const auto& [question, audio, summary] : {Case{12, std::nullopt, "12"}, Case{12, 12, "12"},
                                                 Case{12, 34, "12, audio seed 34"}, Case{std::nullopt, 34, ""}}) {
    settings.setQuestionSeed(question);
    settings.setAudioSeed(audio);
    EXPECT_EQ(settings.practiceSeedSummary(), summary);
  }
  settings.setPendingQuestionSeed(5);
  // Writing an empty optional removes the key; no placeholder is left in the store.
  settings.setPendingQuestionSeed(std::nullopt);
  EXPECT_FALSE(store->get("setting_pending_question_seed").has_value());
  settings.setPendingReplayRunId("run-1");
  EXPECT_EQ(settings.pendingReplayRunId(), "run-1");
  settings.setPendingReplayRunId(std::nullopt);
  EXPECT_FALSE(settings.pendingReplayRunId().has_value());
}

// Every row stores a value of one kind under a key that expects another, then checks the default,
// the log record and the untouched store.
TEST_F(AppSettingsTest, ValuesOfTheWrongKindReadAsTheDefaultAndStayStored) {
  struct Case {
    const char* key;
    platform::PreferenceValue stored;
    // A callable, because the setting must be read after the row's value has been stored, not
    // while the table is built.
    std::function<bool()> readsDefault;
    const char* kinds;
  };
  const std::vector<Case> cases{
      {"setting_contest_duration", std::string("abc"), [&] { return settings.contestDuration() == 10; },
       R"(stored="a text" expected="an integer")"},
      {"setting_station_callsign", std::int64_t{12345}, [&] { return settings.stationCallsign().empty(); },
       R"(stored="an integer" expected="a text")"},
      {"setting_pending_question_seed", std::string("forty-two"), [&] { return !settings.pendingQuestionSeed(); },
       R"(stored="a text")"},
      {"setting_lock_question_seed", std::string("yes"), [&] { return !settings.lockQuestionSeed(); },
       R"(expected="a boolean")"},
      {"setting_audio_volume", true, [&] { return settings.audioVolume() == 1.0; }, R"(expected="a real number")"},
      {"setting_phonic_type", 2.5, [&] { return settings.phonicType() == audio::PhonicType::standard; },
       R"(stored="a real number")"},
      {"setting_session_history", std::string("[]"), [&] { return settings.sessionHistory().empty(); },
       R"(expected="a list of texts")"},
      {"setting_key_binding_cq", std::int64_t{8}, [&] { return !settings.keyBinding("cq"); }, R"(expected="a text")"},
      {"setting_contest_mode", std::vector<std::string>{"run"}, [&] { return settings.contestModeId() == "run"; },
       R"(stored="a list of texts")"},
  };
  for (const auto& [key, stored, readsDefault, kinds] : cases) {
    SCOPED_TRACE(key);
    // Drops the records of earlier rows, so that the count below belongs to this key.
    logged.clear();
    store->set(key, stored);
    // Asked before any getter has run, so the list must come from inspecting the store and not
    // from remembered failures.
    EXPECT_EQ(settings.keysReadAsDefault(), std::vector<std::string>{key});
    EXPECT_TRUE(readsDefault());
    // The second read is deliberate: it must give the default again without adding a second
    // record.
    EXPECT_TRUE(readsDefault());
    // Logged once, with the kinds and never the value.
    EXPECT_EQ(logged.count(std::string(R"(msg="setting of the wrong kind read as its default" key=")") + key), 1U)
        << logged.text();
    EXPECT_TRUE(logged.contains(kinds)) << logged.text();
    EXPECT_FALSE(logged.contains("abc") || logged.contains("12345") || logged.contains("forty")) << logged.text();
    // Reading with the default must not write that default back over what was stored.
    EXPECT_EQ(store->get(key), stored);
    // A key left behind would show up in the next row's keysReadAsDefault.
    store->remove(key);
  }
  // Writing the key replaces the stored value.
  store->set("setting_contest_duration", std::string("abc"));
  // The setter does not care what kind was there before, and once the value is an integer the key
  // is no longer listed.
  settings.setContestDuration(5);
  EXPECT_EQ(settings.contestDuration(), 5);
  EXPECT_TRUE(settings.keysReadAsDefault().empty());
}

TEST_F(AppSettingsTest, NumbersOfTheOtherNumericKindReadAsMeantWhenExact) {
  store->set("setting_audio_volume", std::int64_t{1});
  // A real number without a fraction is taken for the integer it equals, so 3.0 gives 3 and -7.0
  // gives -7.
  store->set("setting_contest_duration", 3.0);
  store->set("setting_question_seed", -7.0);
  // Neither this key nor the next belongs to a setting read here. The list checked below must stay
  // empty, so unfamiliar keys are not reported.
  store->set("setting_station_exchange_unknown-but-prefixed", std::string("{}"));
  store->set("setting_of_a_later_version", 3.5);
  EXPECT_EQ(settings.audioVolume(), 1.0);
  EXPECT_EQ(settings.contestDuration(), 3);
  EXPECT_EQ(settings.questionSeed(), -7);
  EXPECT_TRUE(settings.keysReadAsDefault().empty());
  // None of these can become an integer without loss: 3.5 has a fraction, 1e300 is beyond 64 bits
  // and NaN is no number. All give the default 10 and are not clamped to a limit.
  for (const double inexact : {3.5, 1e300, std::nan("")}) {
    store->set("setting_contest_duration", inexact);
    EXPECT_EQ(settings.contestDuration(), 10) << inexact;
  }
  // Read as an ordinary number this would be lowered to 1.2. It gives the default 1.0 instead and
  // counts as unusable.
  store->set("setting_audio_volume", std::int64_t{1} << 60);
  EXPECT_EQ(settings.audioVolume(), 1.0);
  // The duration is listed because the loop above left NaN in it.
  EXPECT_EQ(settings.keysReadAsDefault(),
            (std::vector<std::string>{"setting_audio_volume", "setting_contest_duration"}));
}

TEST_F(AppSettingsTest, StationExchangeConfigurationPerContest) {
  // Text that does not parse reads as an empty configuration, and the next write for this contest
  // replaces it.
  store->set("setting_station_exchange_CQ-WW-SSB", std::string("not json"));
  EXPECT_TRUE(settings.stationExchangeConfig("CQ-WW-SSB").values().empty());
  // Spaces around the value are trimmed before storing, so " 14 " becomes "14".
  settings.setStationExchangeValue("CQ-WW-SSB", "cqZone", " 14 ");
  settings.setStationExchangeValue("IARU-HF", "ituZone", "28");
  EXPECT_EQ(store->get("setting_station_exchange_CQ-WW-SSB"),
            platform::PreferenceValue(std::string(R"({"values":{"cqZone":"14"}})")));
  // Contests have separate keys, so the zone set for one does not appear in the other.
  EXPECT_EQ(settings.stationExchangeConfig("IARU-HF").value("ituZone"), "28");
  // A value of nothing but spaces removes the entry, where storing it would leave an empty
  // exchange field.
  settings.setStationExchangeValue("CQ-WW-SSB", "cqZone", "  ");
  EXPECT_TRUE(settings.stationExchangeConfig("CQ-WW-SSB").values().empty());
  // The number under "bad" is dropped on its own, and the valid prefecture beside it is kept.
  store->set("setting_station_exchange_JIDX-SSB", std::string(R"({"values":{"prefecture":"13","bad":5}})"));
  EXPECT_EQ(settings.stationExchangeConfig("JIDX-SSB").values().size(), 1U);
}

TEST_F(AppSettingsTest, VerboseLoggingChangesTheLoggerAtOnce) {
  settings.setVerboseLogging(true);
  // Taken between the two writes, because switching the setting off again changes the logger's
  // answer immediately.
  const bool verbose = logging::log().isEnabled(logging::LogLevel::debug);
  settings.setVerboseLogging(false);
  EXPECT_TRUE(verbose);
  EXPECT_FALSE(logging::log().isEnabled(logging::LogLevel::debug));
  EXPECT_FALSE(settings.verboseLogging());
}

TEST_F(AppSettingsTest, SessionHistoryKeepsTheThirtyNewestFirst) {
  // Run 1 is saved first and is the one pushed out by the 31st, leaving 31 at the front and 2 at
  // the back.
  for (int n = 1; n <= 31; ++n) settings.saveSessionReview(reviewNumber(n));
  auto history = settings.sessionHistory();
  ASSERT_EQ(history.size(), 30U);
  EXPECT_EQ(history.front().metadata.runId, "run-31");
  EXPECT_EQ(history.back().metadata.runId, "run-2");
}

TEST_F(AppSettingsTest, UnreadableHistoryEntriesAreSkippedButNotDestroyed) {
  // The first entry is not JSON at all; the second parses but lacks the rest of a review.
  store->set("setting_session_history", std::vector<std::string>{"not json", R"({"runId":"x"})"});
  EXPECT_TRUE(settings.sessionHistory().empty());
  settings.saveSessionReview(reviewNumber(1));
  auto history = settings.sessionHistory();
  ASSERT_EQ(history.size(), 1U);
  EXPECT_TRUE(logged.contains(R"(msg="session history entry unreadable, skipped")"));
  const auto stored = std::get<std::vector<std::string>>(*store->get("setting_session_history"));
  // The new review goes in front of the two unreadable entries, which makes three and moves "not
  // json" from index 0 to 1.
  EXPECT_EQ(stored.size(), 3U);
  EXPECT_EQ(stored[1], "not json");
}

// A history stored in a form the program does not write (one text; a list holding something else) still
// gives its entries, and the next review is added to them rather than written over them.
TEST_F(AppSettingsTest, AHistoryStoredOtherwiseIsReadAndKept) {
  // The encoded review is itself JSON. Dumped through nlohmann::json it becomes a quoted text,
  // while inserted bare, as in the second case, it becomes an object.
  const std::string first = reviewNumber(1).encode();
  const std::string second = reviewNumber(2).encode();
  struct Case {
    const char* name;
    std::string file;
    // How many entries give a review before another is saved; the number 42 in the first case does
    // not count.
    std::size_t readable;
  };
  const Case cases[] = {
      {"a list with a number",
       R"({"setting_session_history": [)" + nlohmann::json(first).dump() + ", 42, " + nlohmann::json(second).dump() +
           "]}",
       2},
      {"a list with an object",
       R"({"setting_session_history": [)" + first + ", " + nlohmann::json(second).dump() + "]}", 2},
      {"one text of the list",
       R"({"setting_session_history": )" + nlohmann::json(nlohmann::json::array({first, second}).dump()).dump() + "}",
       2},
      {"one text of one entry", R"({"setting_session_history": )" + nlohmann::json(first).dump() + "}", 1},
  };
  for (const auto& c : cases) {
    const TempDir profile;
    // The file has to be in place before load, which reads it into the store.
    voxtrel::testing::writeFile(profile / "settings.json", c.file);
    auto loaded = platform::JsonFilePreferencesStore::load(profile.path()).store;
    AppSettings stored{*loaded};
    EXPECT_EQ(stored.sessionHistory().size(), c.readable) << c.name;
    stored.saveSessionReview(reviewNumber(3));
    const auto kept = stored.sessionHistoryReadable();
    // There is one flag per stored entry. The first case has four entries after saving, three of
    // them readable: the two old reviews and the new one.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), true), static_cast<long>(c.readable) + 1) << c.name;
    EXPECT_EQ(stored.sessionHistory().front().metadata.runId, "run-3") << c.name;
    // On disk, what was not text stays the very JSON it was, in its place after the new review.
    voxtrel::testing::runTask(loop, loaded->whenPersisted());
    const auto before = nlohmann::json::parse(c.file).at("setting_session_history");
    const auto after =
        nlohmann::json::parse(voxtrel::testing::readFile(profile / "settings.json")).at("setting_session_history");
    ASSERT_TRUE(after.is_array()) << c.name;
    // A history that was one text has no elements to compare, so for it only the new list form is
    // checked.
    if (before.is_array()) {
      ASSERT_EQ(after.size(), before.size() + 1) << c.name;
      // Index 0 holds the new review, so old element 0 is expected at 1, and so on.
      for (std::size_t at = 0; at < before.size(); ++at) EXPECT_EQ(after[at + 1], before[at]) << c.name << " " << at;
    }
  }
}

TEST_F(AppSettingsTest, WatchersHearEveryWriteWithItsKeyUntilTheyLeave) {
  std::vector<std::string> heard;
  // The returned handle controls the subscription and is needed for the cancel below.
  auto watch = settings.watchChanges([&](std::string_view key) { heard.emplace_back(key); });
  settings.setContestId("IARU-HF");
  settings.setKeyBindings({{"cq", "F8"}});
  settings.setStationExchangeValue("IARU-HF", "itu_zone", "28");
  settings.setQuestionSeed(42);
  settings.setQuestionSeed(std::nullopt);
  // Nothing was stored under this key, yet clearing it is announced like any other write.
  settings.setPendingReplayRunId(std::nullopt);
  settings.saveSessionReview(reviewNumber(1));
  // Seven writes give seven entries in call order. The question seed appears twice, once for
  // setting and once for clearing, and a key binding is reported under the key of its own action.
  EXPECT_EQ(heard, (std::vector<std::string>{"setting_contest_id", "setting_key_binding_cq",
                                             "setting_station_exchange_IARU-HF", "setting_question_seed",
                                             "setting_question_seed", "setting_pending_replay_run_id",
                                             "setting_session_history"}));
  // The store already holds the new value when the watcher hears of it.
  auto reader = settings.watchChanges(
      [&](std::string_view) { EXPECT_EQ(settings.difficulty(), training::TrainingDifficulty::advanced); });
  settings.setDifficulty(training::TrainingDifficulty::advanced);
  // Only the first watcher leaves. The second still hears the next write, and its check holds
  // because the difficulty remains advanced.
  watch.cancel();
  settings.setContestDuration(5);
  // The duration written after the cancel is missing, so the difficulty is still the last key
  // heard.
  EXPECT_EQ(heard.back(), "setting_difficulty");
}

}  // namespace
}  // namespace voxtrel::settings
