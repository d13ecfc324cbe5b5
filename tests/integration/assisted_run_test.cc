// SPDX-License-Identifier: GPL-3.0-or-later
// Assisted runs through voxtrel-sim, as a user runs them: callers from his own MASTER.SCP with his call
// history's values, the assisted category in the Cabrillo header, and what the robot's use of the check
// window and the pre-fills costs and gains.
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <set>

#include "integration/sim_runner.h"
#include "support/temp_dir.h"

namespace voxtrel {
namespace {
using testing::Outcome;
using testing::reviewOf;
using testing::runSim;

TEST(AssistedRunTest, ASeededRunWithTheOperatorsMasterScpServesOnlyItsCallsWithHisHistorysValues) {
  testing::TempDir files;
  std::string scp = "# his own list\n!!Version!!,test\n";
  std::string history = "# CQ WW history\n!!Order!!,Call,Name,CQZone\n";
  std::set<std::string> placed;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'E'; ++b) {
      const std::string w1 = std::string("W1") + a + b + "X";
      const std::string dl = std::string("dl2") + a + b;  // lower case, as some lists have it
      scp += w1 + "\n" + dl + "\n";
      placed.insert(w1);
      placed.insert(std::string("DL2") + a + b);
      // His history has the W1s in zone 3, whatever the prefix table says; the DLs it does not know.
      history += w1 + ",BOB,3\n";
    }
    // No entity has these: they cannot call.
    scp += std::string("Q9") + a + "QQ\n";
  }
  testing::writeFile(files / "MASTER.SCP", scp);
  testing::writeFile(files / "CQ-WW-SSB.txt", history);

  auto run = [&](const std::string& profile) {
    const std::filesystem::path folder = files / profile;
    const Outcome outcome =
        runSim("--contest CQ-WW-SSB --minutes 5 --question-seed 21 --assisted --scp " +
               (files / "MASTER.SCP").string() + " --call-history " + (files / "CQ-WW-SSB.txt").string() +
               " --profile " + folder.string() + " --cabrillo " + (folder / "run.log").string());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return nlohmann::json::parse(outcome.out);
  };
  const auto first = run("one");
  ASSERT_GT(first["qsos"].size(), 20U);
  std::vector<std::string> callers;
  for (const auto& qso : first["qsos"]) {
    const std::string call = qso["trueCall"];
    callers.push_back(call);
    EXPECT_TRUE(placed.contains(call)) << call << " is not a call of his list";
    const std::string expected = call.starts_with("W1") ? "3" : "14";
    EXPECT_EQ(qso["trueExchange"], expected) << call << ": the W1s send what his history says, the DLs their zone";
  }
  // As reproducible as from the shipped pool.
  std::vector<std::string> again;
  const auto second = run("two");
  for (const auto& qso : second["qsos"]) again.push_back(qso["trueCall"]);
  EXPECT_EQ(again, callers);

  EXPECT_TRUE(first["assisted"].get<bool>());
  const std::string cabrillo = testing::readFile(files / "one" / "run.log");
  EXPECT_NE(cabrillo.find("\r\nCATEGORY-ASSISTED: ASSISTED\r\n"), std::string::npos) << cabrillo.substr(0, 400);

  // A file that cannot be used is named, and nothing runs.
  testing::writeFile(files / "empty.scp", "# nothing\n");
  const Outcome refused = runSim("--minutes 1 --scp " + (files / "empty.scp").string());
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--scp: "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("a MASTER.SCP with at least one call"), std::string::npos) << refused.err;
  // A list of calls no entity has would leave the run without a caller: refused where it is given, saying so.
  testing::writeFile(files / "nowhere.scp", "Q9AAA\nQ9BBB\n");
  const Outcome nobody = runSim("--minutes 1 --scp " + (files / "nowhere.scp").string());
  EXPECT_EQ(nobody.status, 2);
  EXPECT_NE(nobody.err.find("nowhere.scp is not a MASTER.SCP with at least one call of a known country"),
            std::string::npos)
      << nobody.err;
  EXPECT_TRUE(nobody.out.empty()) << "nothing runs";
}

// The same callers and the same slips, worked without and with the check window and the pre-fills: the
// window mends a slip in a call it holds and makes one of a call it does not; a trusted pre-fill logs its
// mistakes; the review names each.
TEST(AssistedRunTest, TheRobotsFiguresShowWhatAssistanceCostsAndGains) {
  const std::string run = "--contest CQ-WW-SSB --minutes 40 --question-seed 4 --copy-errors 0.03";
  const training::TrainingRunReview plain = reviewOf(runSim(run));
  const training::TrainingRunReview assisted = reviewOf(runSim(run + " --assisted"));
  EXPECT_FALSE(plain.metadata.choices.assisted);
  EXPECT_TRUE(plain.assistedResults.empty());
  EXPECT_TRUE(assisted.metadata.choices.assisted);
  std::map<training::AssistedOutcome, int> outcomes;
  for (const auto& qso : assisted.assistedResults) {
    ++outcomes[qso.outcome];
    EXPECT_EQ(qso.call != qso.trueCall, qso.outcome == training::AssistedOutcome::typedFromCheckWindow) << qso.call;
  }
  EXPECT_GT(outcomes[training::AssistedOutcome::typedFromCheckWindow], 0);
  EXPECT_GT(outcomes[training::AssistedOutcome::preFillLeftWrong], 0);
  EXPECT_GT(outcomes[training::AssistedOutcome::uniqueAndRight], 0);
  // Fewer calls busted by his own ear, more exchanges wrong from the history: both show in the counts.
  EXPECT_LT(assisted.callsignErrors, plain.callsignErrors);
  EXPECT_GT(assisted.exchangeErrors, plain.exchangeErrors);
}

TEST(AssistedRunTest, ARunThatDrewOnHisOwnMasterScpHasNoRunFileAndTheWeeksChallengeDrawsOnNone) {
  testing::TempDir files;
  std::string scp;
  for (const char* call : {"W1AW", "K1ABC", "DL1XYZ", "G4AAA", "JA1ZZ", "VK2ABC", "F5NOW", "I2XYZ"}) {
    scp += call;
    scp += "\n";
  }
  testing::writeFile(files / "MASTER.SCP", scp);
  const std::string own = " --scp " + (files / "MASTER.SCP").string();
  // His callers came from a file only his machine holds: its run would play otherwise anywhere else.
  const Outcome drew =
      runSim("--minutes 2 --question-seed 5 --assisted" + own + " --run-file " + (files / "own.voxtrel-run").string());
  EXPECT_EQ(drew.status, 1);
  EXPECT_NE(drew.err.find("--run-file: This run drew on your own MASTER.SCP or call history, which its file does "
                          "not carry"),
            std::string::npos)
      << drew.err;
  EXPECT_FALSE(std::filesystem::exists(files / "own.voxtrel-run"));
  EXPECT_FALSE(drew.out.empty()) << "the run's review is printed all the same";
  // The week's challenge is the same with his list or without it, and its file verifies.
  const auto challenge = [&](const std::string& name, const std::string& options) {
    const auto file = files / (name + ".voxtrel-run");
    EXPECT_EQ(runSim("--challenge-week 2026-W51" + options + " --run-file " + file.string()).status, 0) << name;
    return nlohmann::json::parse(testing::readFile(file));
  };
  const auto withList = challenge("with", own);
  const auto without = challenge("without", "");
  EXPECT_EQ(withList["served"], without["served"]);
  const Outcome verified = runSim("--verify " + (files / "with.voxtrel-run").string());
  EXPECT_EQ(verified.status, 0) << verified.err;
}

}  // namespace
}  // namespace voxtrel
