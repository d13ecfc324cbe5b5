// SPDX-License-Identifier: GPL-3.0-or-later
// The check list a run looks in: the operator's MASTER.SCP, or the shipped pool with the difficulty's
// share of new calls left out.
#include "contest_run/assist/run_check_list.h"

#include <gtest/gtest.h>

#include "callsign/callsign_loader.h"
#include "contest_run/world/contest_answer_generator.h"
#include "contest_type/contest_registry.h"
#include "platform/file_asset_bundle.h"
#include "support/loaded_dxcc.h"
#include "support/run_task.h"
#include "support/virtual_loop_test.h"
#include "training/assist_rates.h"

namespace voxtrel::contest_run {
namespace {

using training::TrainingDifficulty;

// Checks the list a run looks calls up in against the callers such a run draws. The fixture loads
// the shipped callsigns before each test body, and both tests hand them to runCheckList. The first
// counts the drawn callers the list lacks; the second adds a MASTER.SCP, which takes the place of
// the shipped calls.
class RunCheckListTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  RunCheckListTest() { voxtrel::testing::runTask(loop, pool.loadCallsigns()); }

  // Must stay above pool, which is built from it: members are initialised in the order they are
  // declared.
  platform::FileAssetBundle assets{VOXTREL_ASSETS_DIR};
  callsign::CallsignLoader pool{assets};
};

TEST_F(RunCheckListTest, TheShippedListMissesTheDifficultysShareOfTheCallers) {
  const std::shared_ptr<const contest_type::ContestType> contest =
      contest_type::ContestRegistry::byId("CQ-WW-SSB").buildContestType(voxtrel::testing::loadedDxcc(), "DL1ABC", {});
  // Carried from one difficulty to the next. Only beginner fills it, so beginner has to come first
  // for the later lists to be checked against anything.
  std::set<std::string> leftOut;
  for (const auto difficulty :
       {TrainingDifficulty::beginner, TrainingDifficulty::standard, TrainingDifficulty::advanced}) {
    const auto list = runCheckList({}, pool.callsigns(), difficulty);
    // The fixed seed makes the count repeatable. The tolerance of 0.015 below allows 45 of the
    // 3000 callers either way.
    SessionRandom random(11);
    ContestAnswerGenerator callers(pool, contest, training::TrainingMode::run, difficulty, random);
    constexpr int kCallers = 3000;
    int missing = 0;
    for (int k = 0; k < kCallers; ++k) {
      const std::string call = callers.generateAnswer().call;
      if (list->contains(call)) continue;
      ++missing;
      // A call new at a smaller share is new at a larger one too.
      if (difficulty != TrainingDifficulty::beginner) continue;
      leftOut.insert(call);
    }
    EXPECT_NEAR(static_cast<double>(missing) / kCallers, training::assistRates(difficulty).leftOffCheckList, 0.015)
        << training::id(difficulty);
    // For beginner this repeats what the loop has just found; it tells something new from the
    // second difficulty on.
    for (const auto& call : leftOut) EXPECT_FALSE(list->contains(call)) << call;
  }
}

TEST_F(RunCheckListTest, TheOperatorsMasterScpIsTheListWhole) {
  callsign::ContestCallFiles files;
  files.useMasterScp(callsign::parseMasterScp("K1ABC\nDL1XYZ\n"));
  const auto list = runCheckList(files, pool.callsigns(), TrainingDifficulty::advanced);
  // Two lines give two entries: nothing is left out even at advanced, and nothing of the pool is
  // added.
  EXPECT_EQ(list->size(), 2U);
  EXPECT_TRUE(list->contains("DL1XYZ"));
}

}  // namespace
}  // namespace voxtrel::contest_run
