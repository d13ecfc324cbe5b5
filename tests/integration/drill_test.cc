// SPDX-License-Identifier: GPL-3.0-or-later
// A drill's callers come from the shipped pool as the seed draws them: a drill of regions serves only the
// callers of its regions while any are left, and holds the drilled characters far more often than a plain
// run's from the same seed; an older drill, which named voice sets, draws as it always did.
#include <gtest/gtest.h>

#include <algorithm>

#include "contest_run/world/caller_region.h"
#include "contest_run/world/caller_voice.h"
#include "callsign/callsign_loader.h"
#include "contest_run/world/contest_answer_generator.h"
#include "contest_type/contest_definition.h"
#include "contest_type/contest_registry.h"
#include "platform/file_asset_bundle.h"
#include "support/loaded_dxcc.h"
#include "support/run_task.h"
#include "support/shipped_speakers.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

class DrillTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  DrillTest() { voxtrel::testing::runTask(loop, pool.loadCallsigns()); }

  std::vector<std::string> callers(std::int64_t seed, std::optional<training::DrillFocus> focus, int count = 40,
                                   std::shared_ptr<const callsign::MasterScp> calls = nullptr) {
    SessionRandom random(seed);
    std::optional<ContestAnswerGenerator::Drill> drill;
    if (focus) drill = ContestAnswerGenerator::Drill{.focus = *focus, .regionOf = regionOf, .voiceSetOf = voiceSetOf};
    ContestAnswerGenerator generator(pool, contest, training::TrainingMode::run, training::TrainingDifficulty::standard,
                                     random, drill);
    if (calls) generator.useOperatorFiles({.masterScp = std::move(calls), .dxcc = &voxtrel::testing::loadedDxcc()});
    std::vector<std::string> served;
    for (int k = 0; k < count; ++k) served.push_back(generator.generateAnswer().call);
    return served;
  }

  platform::FileAssetBundle assets{VOXTREL_ASSETS_DIR};
  callsign::CallsignLoader pool{assets};
  std::shared_ptr<const contest_type::ContestType> contest =
      contest_type::ContestRegistry::byId("CQ-WPX").buildContestType(voxtrel::testing::loadedDxcc(), "DL1ABC", {});
  std::function<std::string(const std::string&)> voiceSetOf = voiceSetLookup(voxtrel::testing::loadedDxcc());
  std::function<std::string(const std::string&)> regionOf =
      [table = voxtrel::testing::shippedSpeakerTable()](const std::string& call) {
        return callerRegionOf(table, voxtrel::testing::loadedDxcc(), call);
      };
};

TEST_F(DrillTest, ADrillOfRegionsServesOnlyTheirCallersWhileAnyAreLeftAndRepeatsWithTheSeed) {
  struct Case {
    std::vector<std::string> regions;
    std::int64_t seed;
  };
  const Case cases[] = {{{"Canada"}, 7}, {{"the rest of Asia"}, 1234}, {{"Japan", "Africa"}, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.regions.front());
    const training::DrillFocus focus{.characters = "QZ", .regions = c.regions};
    const auto drilled = callers(c.seed, focus);
    EXPECT_EQ(callers(c.seed, focus), drilled) << "the same seed draws the same drill";
    for (const auto& call : drilled) {
      EXPECT_NE(std::ranges::find(c.regions, regionOf(call)), c.regions.end()) << call << " is from " << regionOf(call);
    }
  }
  // Three Canadians on the operator's own list: they call first, then the others, one each.
  auto list = std::make_shared<callsign::MasterScp>(
      callsign::MasterScp{.calls = {"K1ABC", "VE3ABC", "DL1XYZ", "VA2QZ", "JA1ABC", "VC5GJ", "W6XYZ"}});
  const auto served = callers(5, training::DrillFocus{.characters = "Q", .regions = {"Canada"}}, 7, list);
  ASSERT_EQ(served.size(), 7U);
  for (std::size_t k = 0; k < served.size(); ++k) EXPECT_EQ(regionOf(served[k]) == "Canada", k < 3) << served[k];
}

TEST_F(DrillTest, ADrillsCallersHoldItsCharactersAndVoiceSetsMoreOftenThanAPlainRunsAndRepeatWithTheSeed) {
  const training::DrillFocus focus{.characters = "QZ", .voiceSets = {"JP"}};
  for (const std::int64_t seed : {7, 1234}) {
    SCOPED_TRACE(seed);
    const auto plain = callers(seed, std::nullopt);
    const auto drilled = callers(seed, focus);
    EXPECT_EQ(callers(seed, focus), drilled) << "the same seed draws the same drill";
    const auto holding = [](const std::vector<std::string>& calls) {
      return std::ranges::count_if(
          calls, [](const std::string& call) { return call.find_first_of("QZ") != std::string::npos; });
    };
    const auto fromJapan = [&](const std::vector<std::string>& calls) {
      return std::ranges::count_if(calls, [&](const std::string& call) { return voiceSetOf(call) == "JP"; });
    };
    EXPECT_GE(holding(drilled), 2 * holding(plain))
        << holding(drilled) << " drilled against " << holding(plain) << " plain";
    EXPECT_GT(fromJapan(drilled), fromJapan(plain));
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
