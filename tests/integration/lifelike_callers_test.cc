// SPDX-License-Identifier: GPL-3.0-or-later
// Lifelike callers in real runs of voxtrel-sim: at each difficulty every behaviour comes at its rate and goes
// to the run's log as the review counts it; a run comes back exactly from its seeds and from its recorded
// callers; without the switch nothing of it happens.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "integration/sim_runner.h"
#include "support/temp_dir.h"
#include "training/caller_behaviour.h"
#include "training/lifelike_rates.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;

struct RecordedEvent {
  std::int64_t elapsedMs;
  std::string type;
  std::string payload;
  bool operator==(const RecordedEvent&) const = default;
  friend void PrintTo(const RecordedEvent& event, std::ostream* out) {
    *out << event.elapsedMs << " " << event.type << " " << event.payload.substr(0, 120);
  }
};

// Every event of the run, in order.
std::vector<RecordedEvent> eventsOf(const fs::path& profile, const std::string& runId) {
  SQLite::Database database((profile / "db" / "voxtrel_database.sqlite").string());
  SQLite::Statement events(database,
                           "SELECT elapsed_ms, event_type, payload FROM event_log_table WHERE run_id = ? ORDER BY id");
  events.bind(1, runId);
  std::vector<RecordedEvent> all;
  while (events.executeStep()) {
    all.push_back({events.getColumn(0).getInt64(), events.getColumn(1).getString(), events.getColumn(2).getString()});
  }
  return all;
}

std::map<std::string, std::int64_t> behavioursIn(const std::vector<RecordedEvent>& events) {
  std::map<std::string, std::int64_t> counts;
  for (const auto& event : events) {
    if (training::callerBehaviourFromId(event.type)) ++counts[event.type];
  }
  return counts;
}

struct LifelikeRun {
  nlohmann::json review;
  std::vector<RecordedEvent> events;
  std::map<std::string, std::int64_t> behaviours;
  std::int64_t qsos = 0;
};

LifelikeRun lifelikeRun(const fs::path& profile, const std::string& arguments) {
  const auto outcome = testing::runSim("--profile " + profile.string() + " " + arguments);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  LifelikeRun run{.review = nlohmann::json::parse(outcome.out)};
  run.events = eventsOf(profile, run.review.at("runId").get<std::string>());
  run.behaviours = behavioursIn(run.events);
  run.qsos = run.review.at("qsoCount").get<std::int64_t>();
  return run;
}

struct DifficultyCase {
  const char* id;
  training::TrainingDifficulty difficulty;
};

class LifelikeCallersAtEachDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

// Two hours of the band at this difficulty: a pile-up worked by a robot who asks for what he missed, and a
// run worked by one who sends what he copied, wrong now and then.
TEST_P(LifelikeCallersAtEachDifficulty, EveryBehaviourComesAtItsRateAndIsRecordedAsTheReviewCountsIt) {
  const DifficultyCase& level = GetParam();
  const training::LifelikeRates& rates = training::lifelikeRates(level.difficulty);
  const testing::TempDir profile;
  const std::string common = std::string(" --lifelike --minutes 60 --difficulty ") + level.id;
  const LifelikeRun pileup =
      lifelikeRun(profile.path(), common + " --mode pileup --asks --copy-errors 0.04 --question-seed 11");
  const LifelikeRun run = lifelikeRun(profile.path(), common + " --mode run --copy-errors 0.05 --question-seed 12");

  std::map<std::string, std::int64_t> seen;
  for (const auto* one : {&pileup, &run}) {
    EXPECT_TRUE(one->review.at("lifelikeCallers").get<bool>());
    // The review counts what the run's log holds.
    EXPECT_EQ(one->review.value("callerBehaviours", nlohmann::json::object()).get<decltype(seen)>(), one->behaviours);
    for (const auto& [type, count] : one->behaviours) seen[type] += count;
  }
  const auto perQso = [&](const char* type) {
    return static_cast<double>(seen[type]) / static_cast<double>(pileup.qsos + run.qsos);
  };
  const auto near = [&](const char* type, double rate) {
    if (rate == 0.0) {
      EXPECT_EQ(seen[type], 0) << type;
    } else {
      EXPECT_GE(perQso(type), rate * 0.5) << type;
      EXPECT_LE(perQso(type), rate * 1.8) << type;
    }
  };
  ASSERT_GT(pileup.qsos + run.qsos, 300);
  near("tail-end", rates.tailEnd);
  near("called-again", rates.workedCallsAgain);
  // WPX callers are sent a serial, so they may ask for either.
  EXPECT_GE(perQso("asked-again") + perQso("asked-number"), (rates.askAgain + rates.askNumber) * 0.5);
  EXPECT_LE(perQso("asked-again") + perQso("asked-number"), (rates.askAgain + rates.askNumber) * 1.8);
  EXPECT_GT(seen["asked-your-call"], 0) << "the robot never sends his call unasked";
  // Doublers call over a report to someone else of the pile-up.
  if (rates.doubler == 0.0) {
    EXPECT_EQ(seen["doubler"], 0);
  } else {
    EXPECT_GT(perQso("doubler"), rates.doubler * 0.3);
  }
  // About four in five calls sent one or two characters wrong are corrected; the rest are taken.
  const std::int64_t wrongCalls = run.behaviours.count("corrected-call") ? run.behaviours.at("corrected-call") : 0;
  const std::int64_t taken = run.behaviours.count("accepted-wrong-call") ? run.behaviours.at("accepted-wrong-call") : 0;
  ASSERT_GE(wrongCalls + taken, 20);
  const double corrected = static_cast<double>(wrongCalls) / static_cast<double>(wrongCalls + taken);
  EXPECT_NEAR(corrected, rates.correctsCall, 0.15);
  EXPECT_EQ(seen["corrected-serial"] > 0, rates.wrongSerial > 0.0);
  EXPECT_EQ(seen["answered-partial"] > 0, rates.answersPartialNotHis > 0.0);
  EXPECT_EQ(seen["exchange-unasked"] > 0, rates.exchangeUnasked > 0.0);
  EXPECT_GT(seen["gave-up"], 0);
  EXPECT_GT(seen["slower"], 0);
}

INSTANTIATE_TEST_SUITE_P(, LifelikeCallersAtEachDifficulty,
                         ::testing::Values(DifficultyCase{"beginner", training::TrainingDifficulty::beginner},
                                           DifficultyCase{"standard", training::TrainingDifficulty::standard},
                                           DifficultyCase{"advanced", training::TrainingDifficulty::advanced}),
                         [](const auto& level) { return std::string(level.param.id); });

TEST(LifelikeCallersTest, ARunComesBackExactlyFromItsSeedsAndFromItsRecordedCallers) {
  const testing::TempDir first;
  const testing::TempDir second;
  // The same robot in every run; the band's settings come back with the replay.
  const std::string robot = " --asks --copy-errors 0.04";
  const std::string arguments =
      " --lifelike --on-air --mode pileup --difficulty advanced --minutes 10 --question-seed 21" + robot;
  const LifelikeRun original = lifelikeRun(first.path(), arguments);
  ASSERT_GE(original.behaviours.size(), 6U) << "too little happened to tell a replay from another run";
  // From the recorded callers, the switch set back with the run's other settings.
  const LifelikeRun recorded = lifelikeRun(first.path(), "--replay-last" + robot);
  EXPECT_TRUE(recorded.review.at("lifelikeCallers").get<bool>());
  EXPECT_EQ(recorded.events, original.events);
  // From the seeds alone, in another profile.
  const LifelikeRun seeded = lifelikeRun(second.path(), arguments);
  EXPECT_EQ(seeded.events, original.events);
  EXPECT_EQ(seeded.review.at("callerBehaviours"), original.review.at("callerBehaviours"));
  EXPECT_EQ(seeded.review.at("waited"), original.review.at("waited"));
}

TEST(LifelikeCallersTest, WithoutTheSwitchNoCallerDoesAnyOfIt) {
  const testing::TempDir profile;
  const LifelikeRun plain = lifelikeRun(
      profile.path(), "--mode pileup --difficulty advanced --minutes 20 --asks --copy-errors 0.04 --question-seed 11");
  EXPECT_FALSE(plain.review.contains("lifelikeCallers"));
  EXPECT_FALSE(plain.review.contains("callerBehaviours"));
  EXPECT_TRUE(plain.behaviours.empty());
}

}  // namespace
}  // namespace voxtrel
