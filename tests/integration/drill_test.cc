// A drill's callers come from the shipped pool as the seed draws them, and hold the drilled characters and
// voice sets far more often than a plain run's from the same seed.
#include <gtest/gtest.h>

#include <algorithm>

#include "contest_run/session/caller_voice.h"
#include "callsign/callsign_loader.h"
#include "contest_run/session/contest_answer_generator.h"
#include "contest_type/contest_definition.h"
#include "contest_type/contest_registry.h"
#include "platform/file_asset_bundle.h"
#include "support/loaded_dxcc.h"
#include "support/run_task.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {

class DrillTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  DrillTest() { voxtrel::testing::runTask(loop, pool.loadCallsigns()); }

  std::vector<std::string> callers(std::int64_t seed, std::optional<training::DrillFocus> focus, int count = 40) {
    training::SessionRandom random(seed);
    std::optional<ContestAnswerGenerator::Drill> drill;
    if (focus) drill = ContestAnswerGenerator::Drill{.focus = *focus, .voiceSetOf = voiceSetOf};
    ContestAnswerGenerator generator(pool, contest, training::TrainingMode::run, training::TrainingDifficulty::standard,
                                     random, drill);
    std::vector<std::string> served;
    for (int k = 0; k < count; ++k) served.push_back(generator.generateAnswer().call);
    return served;
  }

  platform::FileAssetBundle assets{VOXTREL_ASSETS_DIR};
  callsign::CallsignLoader pool{assets};
  std::shared_ptr<const contest_type::ContestType> contest =
      contest_type::ContestRegistry::byId("CQ-WPX").buildContestType(voxtrel::testing::loadedDxcc(), "DL1ABC", {});
  std::function<std::string(const std::string&)> voiceSetOf = voiceSetLookup(voxtrel::testing::loadedDxcc());
};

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
