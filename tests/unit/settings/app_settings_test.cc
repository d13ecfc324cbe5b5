#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include "logging/log.h"
#include "support/scoped_logger.h"
#include "platform/json_file_preferences_store.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::settings {
namespace {
using voxtrel::testing::TempDir;

training::TrainingRunReview reviewNumber(int n) {
  training::TrainingRunReview review;
  review.metadata.runId = "run-" + std::to_string(n);
  review.metadata.contestId = "CQ-WPX";
  review.metadata.contestName = "CQ WPX";
  review.metadata.modeId = "run";
  review.metadata.difficultyId = "standard";
  return review;
}

class AppSettingsTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  voxtrel::testing::ScopedLogger logged;
  TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store = platform::JsonFilePreferencesStore::load(folder.path()).store;
  AppSettings settings{*store};
};

TEST_F(AppSettingsTest, FreshStoreReadsTheDefaults) {
  EXPECT_EQ(settings.contestId(), "CQ-WPX");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::run);
  EXPECT_EQ(settings.difficulty(), training::TrainingDifficulty::standard);
  EXPECT_EQ(settings.phonicType(), audio::PhonicType::standard);
  EXPECT_EQ(settings.contestDuration(), 0);
  EXPECT_EQ(settings.stationCallsign(), "");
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
  settings.setContestDuration(150);
  EXPECT_EQ(store->get("setting_contest_duration"), platform::PreferenceValue(std::int64_t{120}));
  store->set("setting_contest_duration", std::int64_t{500});
  EXPECT_EQ(settings.contestDuration(), 120);
  for (auto [written, stored] : {std::pair{0.1, 0.2}, std::pair{5.0, 1.2}, std::pair{0.7, 0.7}}) {
    settings.setAudioVolume(written);
    EXPECT_EQ(settings.audioVolume(), stored);
  }
}

TEST_F(AppSettingsTest, EnumeratedSettingsFallBackForUnknownValues) {
  store->set("setting_phonic_type", std::int64_t{7});
  EXPECT_EQ(settings.phonicType(), audio::PhonicType::standard);
  settings.setPhonicType(audio::PhonicType::mixed);
  EXPECT_EQ(store->get("setting_phonic_type"), platform::PreferenceValue(std::int64_t{2}));
  settings.setContestModeId("Run");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::run);
  settings.setContestModeId("search-and-pounce");
  EXPECT_EQ(settings.contestMode(), training::TrainingMode::searchAndPounce);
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
  for (const auto& [question, audio, summary] : {Case{12, std::nullopt, "12"}, Case{12, 12, "12"},
                                                 Case{12, 34, "q12 / a34"}, Case{std::nullopt, 34, ""}}) {
    settings.setQuestionSeed(question);
    settings.setAudioSeed(audio);
    EXPECT_EQ(settings.practiceSeedSummary(), summary);
  }
  settings.setPendingQuestionSeed(5);
  settings.setPendingQuestionSeed(std::nullopt);
  EXPECT_FALSE(store->get("setting_pending_question_seed").has_value());
  settings.setPendingReplayRunId("run-1");
  EXPECT_EQ(settings.pendingReplayRunId(), "run-1");
  settings.setPendingReplayRunId(std::nullopt);
  EXPECT_FALSE(settings.pendingReplayRunId().has_value());
}

TEST_F(AppSettingsTest, ValueOfTheWrongKindIsAClearError) {
  store->set("setting_contest_duration", std::string("ten"));
  try {
    (void)settings.contestDuration();
    FAIL() << "expected a type error";
  } catch (const SettingTypeError& error) {
    EXPECT_STREQ(error.what(), "Setting \"setting_contest_duration\" holds a text, not an integer");
  }
  EXPECT_EQ(store->get("setting_contest_duration"), platform::PreferenceValue(std::string("ten")));
}

TEST_F(AppSettingsTest, StationExchangeConfigurationPerContest) {
  store->set("setting_station_exchange_CQ-WW-SSB", std::string("not json"));
  EXPECT_TRUE(settings.stationExchangeConfig("CQ-WW-SSB").values().empty());
  settings.setStationExchangeValue("CQ-WW-SSB", "cqZone", " 14 ");
  settings.setStationExchangeValue("IARU-HF", "ituZone", "28");
  EXPECT_EQ(store->get("setting_station_exchange_CQ-WW-SSB"),
            platform::PreferenceValue(std::string(R"({"values":{"cqZone":"14"}})")));
  EXPECT_EQ(settings.stationExchangeConfig("IARU-HF").value("ituZone"), "28");
  settings.setStationExchangeValue("CQ-WW-SSB", "cqZone", "  ");
  EXPECT_TRUE(settings.stationExchangeConfig("CQ-WW-SSB").values().empty());
  store->set("setting_station_exchange_JIDX-SSB", std::string(R"({"values":{"prefecture":"13","bad":5}})"));
  EXPECT_EQ(settings.stationExchangeConfig("JIDX-SSB").values().size(), 1U);
}

TEST_F(AppSettingsTest, VerboseLoggingChangesTheLoggerAtOnce) {
  settings.setVerboseLogging(true);
  const bool verbose = logging::log().isEnabled(logging::LogLevel::debug);
  settings.setVerboseLogging(false);
  EXPECT_TRUE(verbose);
  EXPECT_FALSE(logging::log().isEnabled(logging::LogLevel::debug));
  EXPECT_FALSE(settings.verboseLogging());
}

TEST_F(AppSettingsTest, SessionHistoryKeepsTheThirtyNewestFirst) {
  for (int n = 1; n <= 31; ++n) settings.saveSessionReview(reviewNumber(n));
  auto history = settings.sessionHistory();
  ASSERT_EQ(history.size(), 30U);
  EXPECT_EQ(history.front().metadata.runId, "run-31");
  EXPECT_EQ(history.back().metadata.runId, "run-2");
}

TEST_F(AppSettingsTest, UnreadableHistoryEntriesAreSkippedButNotDestroyed) {
  store->set("setting_session_history", std::vector<std::string>{"not json", R"({"runId":"x"})"});
  EXPECT_TRUE(settings.sessionHistory().empty());
  settings.saveSessionReview(reviewNumber(1));
  auto history = settings.sessionHistory();
  ASSERT_EQ(history.size(), 1U);
  EXPECT_TRUE(logged.contains(R"(msg="session history entry unreadable, skipped")"));
  const auto stored = std::get<std::vector<std::string>>(*store->get("setting_session_history"));
  EXPECT_EQ(stored.size(), 3U);
  EXPECT_EQ(stored[1], "not json");
}

TEST_F(AppSettingsTest, WatchersHearEveryWriteWithItsKeyUntilTheyLeave) {
  std::vector<std::string> heard;
  auto watch = settings.watchChanges([&](std::string_view key) { heard.emplace_back(key); });
  settings.setContestId("IARU-HF");
  settings.setKeyBinding("cq", "F8");
  settings.setStationExchangeValue("IARU-HF", "itu_zone", "28");
  settings.setQuestionSeed(42);
  settings.setQuestionSeed(std::nullopt);
  settings.setPendingReplayRunId(std::nullopt);
  settings.saveSessionReview(reviewNumber(1));
  EXPECT_EQ(heard, (std::vector<std::string>{"setting_contest_id", "setting_key_binding_cq",
                                             "setting_station_exchange_IARU-HF", "setting_question_seed",
                                             "setting_question_seed", "setting_pending_replay_run_id",
                                             "setting_session_history"}));
  // The store already holds the new value when the watcher hears of it.
  auto reader = settings.watchChanges([&](std::string_view) { EXPECT_EQ(settings.difficulty(), training::TrainingDifficulty::advanced); });
  settings.setDifficulty(training::TrainingDifficulty::advanced);
  watch.cancel();
  settings.setContestDuration(5);
  EXPECT_EQ(heard.back(), "setting_difficulty");
}

}  // namespace
}  // namespace voxtrel::settings
