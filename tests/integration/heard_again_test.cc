// SPDX-License-Identifier: GPL-3.0-or-later
// A caller heard again after the run is the very transmission the run gave the player: rendered again
// from the run's seeds and what its event log recorded, with the difficulty's effects as they stood.
#include <gtest/gtest.h>

#include "contest_run/world/caller_voice.h"
#include "contest_run/run/contest_manager.h"
#include "contest_run/world/heard_again.h"
#include "contest_run/qso_machines/kind_as.h"
#include "support/robot_operator.h"
#include "support/run_task.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using namespace std::chrono_literals;

class HeardAgainTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  HeardAgainTest() {
    robot.settings.setContestDuration(10);
    robot.settings.setPhonicType(audio::PhonicType::mixed);
    robot.audioEngine.playsInRealLength = true;
  }

  // Works `count` callers of a run started from the settings, then stops it.
  void workRun(int count) {
    robot.startContest();
    for (int k = 0; k < count; ++k) {
      ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
      robot.workCurrentCaller();
    }
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
    manager.stopContest();
    robot.settle();
  }

  // Works `count` QSOs with lifelike callers, whoever calls and whatever he asks, then stops the run.
  void workLifelikeRun(int count) {
    robot.startContest();
    for (int k = 0; k < count; ++k) {
      ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
      robot.input.hisCall = kindAs<WaitingSubmitCall>(*manager.currentState())->call;
      robot.keyboard.tap(platform::LogicalKey::enter);
      ASSERT_TRUE(robot.waitUntil([&] {
        if (robot.ready(QsoStateKind::heAsksOperator)) {
          const auto* asking = kindAs<HeAsksOperator>(*manager.currentState());
          robot.keyboard.tap(asking->question == CallerQuestion::yourCall ? platform::LogicalKey::f4
                                                                          : platform::LogicalKey::f2);
        }
        return robot.ready(QsoStateKind::waitingSubmitMyExchange);
      }));
      robot.input.exchange = kindAs<WaitingSubmitMyExchange>(*manager.currentState())->exchange;
      robot.keyboard.tap(platform::LogicalKey::enter);
      ASSERT_TRUE(robot.waitUntil([&] { return robot.state() == QsoStateKind::qsoEnd; }));
    }
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
    manager.stopContest();
    robot.settle();
  }

  std::vector<training::TrainingRunEvent> storedEvents() {
    std::vector<training::TrainingRunEvent> events;
    for (const auto& row : voxtrel::testing::runTask(loop, robot.database.eventsOfRun(manager.currentRunId())))
      events.push_back(training::TrainingRunEvent::decode(row.payload));
    return events;
  }

  audio::PcmBuffer renderAgain(const training::HeardTransmission& heard) {
    async::LifeToken life;
    return voxtrel::testing::runTask(
        loop, renderHeardAgain(heard, *manager.metadata(), robot.settings.audioVolume(), robot.audioLoader,
                               voiceSetLookup(robot.dxcc), life.watch()));
  }

  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::RobotOperator robot{loop};
  ContestManager& manager = robot.manager;
};

TEST_F(HeardAgainTest, EveryCallerHeardAgainIsTheSegmentThePlayerWasGiven) {
  struct Case {
    const char* mode;
    training::TrainingDifficulty difficulty;
    bool onAir;
  };
  for (const auto& [mode, difficulty, onAir] : std::initializer_list<Case>{
           {"run", training::TrainingDifficulty::standard, false},
           {"pileup", training::TrainingDifficulty::advanced, false},
           {"pileup", training::TrainingDifficulty::standard, true},
       }) {
    SCOPED_TRACE(std::string(mode) + (onAir ? " on air" : ""));
    robot.settings.setContestModeId(mode);
    robot.settings.setDifficulty(difficulty);
    robot.settings.setOnAirSound(onAir);
    robot.audioEngine.segments.clear();
    workRun(4);
    const auto events = storedEvents();
    int heard = 0;
    for (const auto& event : events) {
      if (event.type != "answer" || !event.heardAtMs) continue;
      ASSERT_TRUE(event.heard) << event.callsign;
      const audio::PcmBuffer again = renderAgain(*event.heard);
      ASSERT_FALSE(again.empty()) << event.callsign;
      const bool given = std::ranges::any_of(
          robot.audioEngine.segments, [&](const auto& segment) { return segment->fromAir && segment->pcm == again; });
      EXPECT_TRUE(given) << event.callsign << " heard again is not what the player was given";
      ++heard;
    }
    EXPECT_GE(heard, 4);
  }
}

// Lifelike callers: each station at his own moment, with his own signal and, after failed tries, slower.
TEST_F(HeardAgainTest, ALifelikeCallerHeardAgainIsTheSegmentThePlayerWasGiven) {
  constexpr std::int64_t kLifelikeSeed = 5;
  for (const bool onAir : {false, true}) {
    SCOPED_TRACE(onAir ? "on air" : "without on-air sound");
    robot.settings.setContestModeId("pileup");
    robot.settings.setDifficulty(training::TrainingDifficulty::advanced);
    robot.settings.setOnAirSound(onAir);
    robot.settings.setLifelikeCallers(true);
    // Only the last station of a join is his first call's record: a seed whose band gives several.
    robot.settings.setPendingQuestionSeed(kLifelikeSeed);
    robot.settings.setPendingAudioSeed(kLifelikeSeed);
    robot.audioEngine.segments.clear();
    workLifelikeRun(4);
    int heard = 0;
    for (const auto& event : storedEvents()) {
      if (event.type != "answer" || !event.heardAtMs) continue;
      ASSERT_TRUE(event.heard && event.heard->band) << event.callsign;
      const audio::PcmBuffer again = renderAgain(*event.heard);
      const bool given = std::ranges::any_of(
          robot.audioEngine.segments, [&](const auto& segment) { return segment->fromAir && segment->pcm == again; });
      EXPECT_TRUE(given) << event.callsign << " heard again is not what the player was given";
      ++heard;
    }
    EXPECT_GE(heard, 2);
  }
}

TEST_F(HeardAgainTest, TheManagerPlaysACallerAgainOnlyBetweenRunsAndEscapeSilencesIt) {
  robot.settings.setContestModeId("run");
  robot.settings.setDifficulty(training::TrainingDifficulty::standard);
  workRun(2);
  const training::TrainingRunMetadata run = *manager.metadata();
  const auto rows = voxtrel::testing::runTask(loop, robot.database.qsosOfRun(run.runId));
  ASSERT_EQ(rows.size(), 2U);
  const auto& qso = rows[1];
  const auto before = robot.audioEngine.segments.size();
  EXPECT_EQ(voxtrel::testing::runTask(loop, manager.hearAgain(run, qso.callsignCorrect, qso.utcInSeconds)),
            ContestManager::HearAgainOutcome::playing);
  ASSERT_EQ(robot.audioEngine.segments.size(), before + 1);
  const auto& played = *robot.audioEngine.segments.back();
  EXPECT_TRUE(played.started);
  // The segment the run gave the player for that caller, sample for sample.
  const bool same = std::any_of(robot.audioEngine.segments.begin(), robot.audioEngine.segments.end() - 1,
                                [&](const auto& segment) { return segment->fromAir && segment->pcm == played.pcm; });
  EXPECT_TRUE(same);
  manager.stopHearingAgain();
  EXPECT_TRUE(played.stopped);

  EXPECT_EQ(voxtrel::testing::runTask(loop, manager.hearAgain(run, "NOBODY", 0)),
            ContestManager::HearAgainOutcome::notRecorded);
  robot.startContest();
  EXPECT_EQ(voxtrel::testing::runTask(loop, manager.hearAgain(run, qso.callsignCorrect, qso.utcInSeconds)),
            ContestManager::HearAgainOutcome::runGoing);
  manager.stopContest();
}

}  // namespace
}  // namespace voxtrel::contest_run
