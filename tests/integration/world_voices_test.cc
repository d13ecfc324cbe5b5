// SPDX-License-Identifier: GPL-3.0-or-later
// The voices of the world in real runs of voxtrel-sim: a pile-up hears many speakers, women among them,
// each caller in the same speaker every time he calls, and a replay (from the seeds and from the recorded
// callers) hears every caller as the run did.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "integration/sim_runner.h"
#include "support/temp_dir.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;

// Every caller's call as each transmission spoke it, in order, with the voice set it was spoken in.
std::vector<std::pair<std::string, std::string>> heardCallers(const fs::path& profile, const std::string& runId) {
  SQLite::Database database((profile / "db" / "voxtrel_database.sqlite").string());
  SQLite::Statement events(database, "SELECT payload FROM event_log_table WHERE run_id = ? ORDER BY id");
  events.bind(1, runId);
  std::vector<std::pair<std::string, std::string>> heard;
  while (events.executeStep()) {
    const auto event = nlohmann::json::parse(events.getColumn(0).getString());
    if (!event.contains("heard")) continue;
    const auto& transmission = event["heard"];
    for (const auto& part : transmission["parts"]) {
      if (transmission["pileup"].get<bool>()) {
        heard.emplace_back(part["text"], part["voiceSet"]);
      } else if (part["spelled"].get<bool>()) {
        heard.emplace_back(transmission["speaker"], part["voiceSet"]);
      }
    }
  }
  return heard;
}

std::string runIdOf(const testing::Outcome& outcome) {
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return nlohmann::json::parse(outcome.out).at("runId").get<std::string>();
}

TEST(WorldVoicesTest, APileUpHearsManySpeakersEachCallerAlwaysInHisOwn) {
  const testing::TempDir profile;
  const auto outcome = testing::runSim("--profile " + profile.path().string() +
                                       " --world-voices --mode pileup --difficulty advanced --minutes 60"
                                       " --question-seed 11 --copy-errors 0.02");
  const auto review = nlohmann::json::parse(outcome.out);
  EXPECT_TRUE(review.at("worldVoices").get<bool>());
  std::map<std::string, std::set<std::string>> speakerOf;
  for (const auto& [call, voiceSet] : heardCallers(profile.path(), runIdOf(outcome))) speakerOf[call].insert(voiceSet);
  std::set<std::string> speakers;
  std::size_t women = 0;
  for (const auto& [call, sets] : speakerOf) {
    EXPECT_EQ(sets.size(), 1U) << call << " was heard in more than one voice";
    speakers.insert(sets.begin(), sets.end());
    if (std::set<std::string>{"Sally", "Dita", "Greta", "Liisa", "Ona"}.contains(*sets.begin())) ++women;
  }
  EXPECT_GE(speakers.size(), 12U);
  EXPECT_GE(static_cast<double>(women), 0.1 * static_cast<double>(speakerOf.size()));
  EXPECT_FALSE(speakers.contains("Global")) << "the operator's voice is his alone";
}

TEST(WorldVoicesTest, AReplayHearsEveryCallerAsTheRunDid) {
  const testing::TempDir first;
  const testing::TempDir second;
  const std::string run = " --world-voices --mode pileup --difficulty standard --minutes 10 --question-seed 5";
  const auto original = testing::runSim("--profile " + first.path().string() + run);
  const auto heard = heardCallers(first.path(), runIdOf(original));
  ASSERT_GT(heard.size(), 20U);
  // From the recorded callers, with the run's settings set back (the voices of the world among them).
  const auto recorded = testing::runSim("--profile " + first.path().string() + " --replay-last");
  EXPECT_TRUE(nlohmann::json::parse(recorded.out).at("worldVoices").get<bool>());
  EXPECT_EQ(heardCallers(first.path(), runIdOf(recorded)), heard);
  // From the seeds alone, in another profile.
  const auto seeded = testing::runSim("--profile " + second.path().string() + run);
  EXPECT_EQ(heardCallers(second.path(), runIdOf(seeded)), heard);
  // Without the voices of the world, the callers speak with their country's accents, as they always did.
  const auto accents = testing::runSim("--profile " + second.path().string() +
                                       " --mode pileup --difficulty standard --minutes 10 --question-seed 5");
  std::set<std::string> sets;
  for (const auto& [call, voiceSet] : heardCallers(second.path(), runIdOf(accents))) sets.insert(voiceSet);
  for (const auto& set : sets)
    EXPECT_TRUE(set == "US" || set == "UK" || set == "RU" || set == "IN" || set == "JP") << set;
}

}  // namespace
}  // namespace voxtrel
