// SPDX-License-Identifier: GPL-3.0-or-later
// Search and pounce across the whole band in real runs of voxtrel-sim: the robot tunes up the band and
// works its runners, each runner's answer to his call follows the pick rule, the same seeds give the same
// band, and without the switch there is no band at all.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "contest_run/world/band_on_air.h"
#include "integration/sim_runner.h"
#include "support/temp_dir.h"
#include "training/training_run_event.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;
using training::TrainingRunEvent;

struct BandRun {
  nlohmann::json review;
  std::vector<TrainingRunEvent> events;
};

BandRun bandRun(const fs::path& profile, const std::string& arguments) {
  const auto outcome = testing::runSim("--profile " + profile.string() + " " + arguments);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  BandRun run{.review = nlohmann::json::parse(outcome.out)};
  SQLite::Database database((profile / "db" / "voxtrel_database.sqlite").string());
  SQLite::Statement events(database, "SELECT payload FROM event_log_table WHERE run_id = ? ORDER BY id");
  events.bind(1, run.review["runId"].get<std::string>());
  while (events.executeStep()) run.events.push_back(TrainingRunEvent::decode(events.getColumn(0).getString()));
  return run;
}

std::vector<TrainingRunEvent> ofType(const BandRun& run, std::string_view type) {
  std::vector<TrainingRunEvent> found;
  for (const auto& event : run.events) {
    if (event.type == type) found.push_back(event);
  }
  return found;
}

TEST(BandRunTest, TheRobotWorksTheBandAndEveryRunnersPickFollowsTheRule) {
  testing::TempDir profile;
  const BandRun run = bandRun(profile.path(), "--band --mode search-and-pounce --minutes 20 --question-seed 71");
  const std::string me = "DL1ABC";
  EXPECT_TRUE(run.review["wholeBand"].get<bool>());
  std::set<std::string> runners;
  for (const auto& started : ofType(run, contest_run::kRunnerEvent)) {
    ASSERT_TRUE(started.hz);
    EXPECT_GE(*started.hz, 14'150'000);
    EXPECT_LE(*started.hz, 14'350'000);
    runners.insert(started.callsign);
  }
  // Each runner's answers to the robot's calls into his pile-up, counted by what he came back with.
  std::map<std::string, std::map<std::string, int>> answers;
  std::map<std::string, std::int64_t> pickedAt;
  for (const auto& pick : ofType(run, contest_run::kPickEvent)) {
    SCOPED_TRACE(pick.encode());
    EXPECT_TRUE(runners.contains(pick.callsign)) << "a pick by a station that is no runner";
    ++answers[pick.callsign][pick.command];
    if (pick.command == "unheard") {
      // Off his frequency: nobody heard the call, so nobody was weighed.
      EXPECT_TRUE(pick.pileupCallsigns.empty());
      continue;
    }
    ASSERT_FALSE(pick.pileupCallsigns.empty());
    EXPECT_EQ(pick.pileupCallsigns.front(), me);
    if (pick.command == "operator") {
      EXPECT_EQ(pick.exchange, me);
      pickedAt[pick.callsign] = pick.elapsedMs;
    } else if (pick.command == "other") {
      EXPECT_NE(std::ranges::find(pick.pileupCallsigns.begin() + 1, pick.pileupCallsigns.end(), pick.exchange),
                pick.pileupCallsigns.end());
    } else {
      ASSERT_EQ(pick.command, "partial");
      // The end of one of those calling.
      EXPECT_TRUE(std::ranges::any_of(pick.pileupCallsigns, [&](const std::string& call) {
        return call.size() >= pick.exchange.size() && call.ends_with(pick.exchange);
      }));
    }
  }
  // He is in the log only with runners who came back to him before he logged them, once each.
  std::set<std::string> logged;
  for (const auto& qso : run.review["qsos"]) {
    const std::string call = qso["trueCall"];
    EXPECT_TRUE(pickedAt.contains(call)) << call;
    if (pickedAt.contains(call)) {
      EXPECT_LE(pickedAt[call], qso["elapsedMs"].get<std::int64_t>()) << call;
    }
    EXPECT_TRUE(logged.insert(call).second) << call << " worked twice";
  }
  int picked = 0, passed = 0;
  for (const auto& [runner, counts] : answers) {
    picked += counts.contains("operator") ? counts.at("operator") : 0;
    for (const auto& [outcome, count] : counts) passed += outcome == "operator" ? 0 : count;
  }
  // A pile-up is a contest: some calls are answered, many go to others first.
  EXPECT_GE(run.review["qsoCount"].get<int>(), 8);
  EXPECT_GT(passed, 0);
  EXPECT_GE(picked, run.review["qsoCount"].get<int>());
  // Every tuning is his input, inside the band.
  int tunings = 0;
  for (const auto& input : ofType(run, "input")) {
    if (input.command != "TUNE") continue;
    ++tunings;
    ASSERT_TRUE(input.hz);
    EXPECT_GE(*input.hz, 14'150'000);
    EXPECT_LE(*input.hz, 14'350'000);
  }
  EXPECT_GT(tunings, 20);
}

TEST(BandRunTest, TheSameSeedsGiveTheSameBandAndWithoutTheSwitchThereIsNone) {
  testing::TempDir first, second, off;
  const std::string options = "--mode search-and-pounce --minutes 6 --question-seed 72 --difficulty advanced";
  const BandRun a = bandRun(first.path(), "--band " + options);
  const BandRun b = bandRun(second.path(), "--band " + options);
  EXPECT_FALSE(ofType(a, contest_run::kRunnerEvent).empty());
  EXPECT_EQ(ofType(a, contest_run::kRunnerEvent), ofType(b, contest_run::kRunnerEvent));
  EXPECT_EQ(ofType(a, contest_run::kPickEvent), ofType(b, contest_run::kPickEvent));
  EXPECT_EQ(a.review["qsos"], b.review["qsos"]);

  const BandRun plain = bandRun(off.path(), options);
  EXPECT_FALSE(plain.review.contains("wholeBand"));
  EXPECT_TRUE(ofType(plain, contest_run::kRunnerEvent).empty());
  EXPECT_TRUE(ofType(plain, contest_run::kPickEvent).empty());
  for (const auto& input : ofType(plain, "input")) EXPECT_NE(input.command, "TUNE");
}

// Running on the band, the stations heard around the operator's frequency are the band's runners, in place
// of the one generic station that calls over a run elsewhere.
TEST(BandRunTest, ARunOnTheBandHasTheBandsRunnersAroundItInPlaceOfTheQrmStation) {
  testing::TempDir onTheBand, offTheBand;
  const std::string options = "--mode run --on-air --minutes 4 --question-seed 73";
  const BandRun band = bandRun(onTheBand.path(), "--band " + options);
  const BandRun plain = bandRun(offTheBand.path(), options);
  EXPECT_FALSE(ofType(band, contest_run::kRunnerEvent).empty());
  EXPECT_TRUE(ofType(band, "qrm").empty());
  EXPECT_GT(band.review["qsoCount"].get<int>(), 5);
  EXPECT_TRUE(ofType(plain, contest_run::kRunnerEvent).empty());
  EXPECT_FALSE(ofType(plain, "qrm").empty());
}

}  // namespace
}  // namespace voxtrel
