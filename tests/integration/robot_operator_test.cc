// SPDX-License-Identifier: GPL-3.0-or-later
// A robot operator works whole practice runs through the real session engine and checks what the run
// stored, logged and scored against the callers it served.
#include <gtest/gtest.h>

#include <future>

#include "contest_type/contest_registry.h"
#include "contest_type/qso_duplicates.h"
#include "async/worker_pool.h"
#include "support/robot_operator.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using namespace std::chrono_literals;
using platform::LogicalKey;
using training::TrainingDifficulty;
using training::TrainingMode;
using contest_type::isDuplicateQso;
using contest_type::uniqueQsos;

class RobotOperatorTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  void startRun(const contest_type::ContestDefinition& contest, TrainingMode mode, TrainingDifficulty difficulty,
                std::int64_t seed, std::unique_ptr<training::ReplayAnswerSource> replay = nullptr) {
    robot.startRun(
        {.contest = contest, .mode = mode, .difficulty = difficulty, .seed = seed, .replay = std::move(replay)});
  }

  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::RobotOperator robot{loop};
  voxtrel::testing::FakeAudioEngine& engine = robot.audioEngine;
  platform::ScriptedKeyboardHook& keyboard = robot.keyboard;
  ContestInputHandler& input = robot.input;
  audio::AudioPlayer& player = robot.player;
  std::vector<training::ContestAnswer>& answers = robot.answers;
};

// One character changed: close enough for the caller to accept.
std::string oneOff(std::string call) {
  call.back() = call.back() == 'X' ? 'Y' : 'X';
  return call;
}

TEST_F(RobotOperatorTest, TwentyRunQsosInCqWpxAreLoggedScoredAndCheckedAgainstTheTruth) {
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::run, TrainingDifficulty::standard, 42);
  std::string previousCall;
  int closeCall = -1;
  for (int qso = 0; qso < 20; ++qso) {
    const auto caller = answers.back();
    if (qso == 3) {
      // Far off: the caller rejects the report and calls again; the robot then copies him right.
      ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
      input.hisCall = "ZZ9ZZZ";
      keyboard.tap(LogicalKey::enter);
      ASSERT_TRUE(
          robot.waitUntil([&] { return robot.state() == QsoStateKind::waitingSubmitCall && player.isIdle(); }, 30s));
      robot.workRunQso(caller.call, caller.exchange);
    } else if (qso == 5) {
      closeCall = qso;
      robot.workRunQso(oneOff(caller.call), caller.exchange);
    } else if (qso == 8) {
      // Logged under the call of the QSO before: a duplicate.
      robot.workRunQso(caller.call, caller.exchange, previousCall);
    } else {
      robot.workRunQso(caller.call, caller.exchange);
    }
    previousCall = caller.call;
  }
  const auto stored = robot.rows();
  ASSERT_EQ(stored.size(), 20U);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].callsignCorrect, answers[i].call) << i;
    EXPECT_EQ(stored[i].exchangeCorrect, answers[i].exchange) << i;
    EXPECT_EQ(stored[i].exchange,
              robot.contestType->exchangeManager().processExchange(answers[i].exchange, answers[i].call))
        << i;
    EXPECT_EQ(stored[i].stationCallsign, voxtrel::testing::RobotOperator::kStation);
  }
  EXPECT_EQ(stored[static_cast<std::size_t>(closeCall)].callsign, oneOff(answers[5].call));
  EXPECT_EQ(stored[8].callsign, answers[7].call);
  EXPECT_TRUE(isDuplicateQso(stored, stored[8]));
  EXPECT_EQ(logged.count(R"(msg="QSO logged")"), 20U);
  EXPECT_EQ(logged.count("duplicate=true"), 1U);
  EXPECT_EQ(robot.rstFillCount, 20);

  loop.runUntilIdle();
  EXPECT_EQ(robot.lastRaw, robot.contestType->scoreCalculator().calculateScore(uniqueQsos(stored)));
  // 18 unique QSOs copied right; the busted one and the duplicate add nothing verified.
  EXPECT_EQ(robot.lastVerified.qsos, 18);
  EXPECT_LT(robot.lastVerified.score, robot.lastRaw.score);
  robot.stopRun();
}

TEST_F(RobotOperatorTest, AnIdleOperatorHearsTheCallerEveryTenSecondsAndNothingAfterStop) {
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::run, TrainingDifficulty::beginner, 7);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
  const std::size_t first = engine.segments.size();
  const auto calledAt = loop.monotonicNow();
  ASSERT_TRUE(robot.waitUntil([&] { return engine.segments.size() == first + 3; }, 40s));
  // The third retry: 30 s after the first call was queued (timers run from entering the state).
  EXPECT_LE(loop.monotonicNow() - calledAt, 31s);
  EXPECT_TRUE(robot.waitUntil([&] { return player.isIdle(); }));
  EXPECT_TRUE(player.isQueueEmpty());

  robot.stopRun();
  const std::size_t afterStop = engine.segments.size();
  keyboard.tap(LogicalKey::f1);
  keyboard.tap(LogicalKey::enter);
  EXPECT_FALSE(keyboard.hasListener());
  EXPECT_FALSE(robot.waitUntil([&] { return engine.segments.size() > afterStop; }, 30s));
}

// With the mixed letter style every spoken letter draws from the run's random source: the same seeds must
// still give the same rows, the same callers and, segment for segment, the same audio.
TEST_F(RobotOperatorTest, SameSeedsGiveTheSameRowsCallersAndAudio) {
  robot.settings.setPhonicType(audio::PhonicType::mixed);
  struct Run {
    std::vector<db::QsoTableData> rows;
    std::vector<training::ContestAnswer> answers;
    std::vector<audio::PcmBuffer> audio;
  };
  const auto work = [&] {
    const std::size_t firstSegment = engine.segments.size();
    startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::pileup, TrainingDifficulty::advanced, 99);
    for (int qso = 0; qso < 5; ++qso) robot.workRunQso(answers.back().call, answers.back().exchange);
    // Up to the same point in both runs: the next callers heard out, before anyone repeats.
    EXPECT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
    Run run{robot.rows(), answers, {}};
    for (auto& row : run.rows) {
      row.id = 0;
      row.runId.clear();
    }
    for (std::size_t i = firstSegment; i < engine.segments.size(); ++i) run.audio.push_back(engine.segments[i]->pcm);
    robot.stopRun();
    return run;
  };
  const Run first = work();
  const Run second = work();
  EXPECT_EQ(first.rows, second.rows);
  EXPECT_EQ(first.answers, second.answers);
  ASSERT_EQ(first.audio.size(), second.audio.size());
  for (std::size_t i = 0; i < first.audio.size(); ++i)
    EXPECT_TRUE(first.audio[i] == second.audio[i]) << "segment " << i;
  for (const auto& answer : first.answers) EXPECT_EQ(answer.pileupCallsigns.size(), 3U);
}

// Search and pounce in CQ WW: the robot answers each CQ, copies the exchange and sends its own.
TEST_F(RobotOperatorTest, TenSearchAndPounceQsosInCqWwAndOneLoggedWithoutExchangeIsSkipped) {
  std::vector<training::TrainingRunEvent> events;
  startRun(contest_type::ContestRegistry::byId("CQ-WW-SSB"), TrainingMode::searchAndPounce,
           TrainingDifficulty::standard, 5);
  for (int qso = 0; qso < 10; ++qso) {
    const auto station = answers.back();
    ASSERT_EQ(station.mode, TrainingMode::searchAndPounce);
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::spListeningCq); }));
    const std::size_t served = answers.size();
    input.hisCall = station.call;
    keyboard.tap(LogicalKey::enter);
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::spWaitingHisExchange); }));
    input.exchange = station.exchange;
    keyboard.tap(LogicalKey::enter);
    if (qso == 4) {
      // The operator wipes the exchange while his report goes out: nothing to log. Turn by turn, so that
      // the wipe comes before the turn that queues the report (his own clips load at once).
      ASSERT_TRUE(loop.runTurnsUntil([&] { return robot.state() == QsoStateKind::spQsoEnd; }));
      input.exchange.clear();
    }
    ASSERT_TRUE(robot.waitUntil([&] { return answers.size() > served; }));
  }
  const auto stored = robot.rows();
  ASSERT_EQ(stored.size(), 9U);
  EXPECT_EQ(logged.count(R"(msg="QSO skipped: his call or exchange is empty")"), 1U);
  EXPECT_EQ(robot.rstFillCount, 10);
  for (const auto& row : stored) {
    EXPECT_EQ(row.callsign, row.callsignCorrect);
    EXPECT_EQ(row.exchange,
              robot.contestType->exchangeManager().processExchange(row.exchangeCorrect, row.callsignCorrect));
  }
  loop.runUntilIdle();
  EXPECT_EQ(robot.lastVerified.qsos, 9);
  EXPECT_EQ(robot.lastRaw, robot.contestType->scoreCalculator().calculateScore(uniqueQsos(stored)));
  robot.stopRun();
}

// The callers a run served, replayed: the same twelve in order, then the run ends as completed.
TEST_F(RobotOperatorTest, AReplayServesTheRecordedCallersInOrderThenEndsTheRun) {
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::pileup, TrainingDifficulty::advanced, 11);
  for (int qso = 0; qso < 11; ++qso) robot.workRunQso(answers.back().call, answers.back().exchange);
  const auto recorded = answers;
  ASSERT_EQ(recorded.size(), 12U);
  robot.stopRun();

  std::vector<training::TrainingRunEvent> events;
  for (const auto& answer : recorded) {
    events.push_back({.callsign = answer.call,
                      .exchange = answer.exchange,
                      .pileupCallsigns = answer.pileupCallsigns,
                      .modeId = std::string(training::id(answer.mode))});
  }
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::run, TrainingDifficulty::advanced, 12345,
           std::make_unique<training::ReplayAnswerSource>(training::ReplayAnswerSource::fromEvents(events)));
  for (int qso = 0; qso < 12; ++qso) robot.workRunQso(answers.back().call, answers.back().exchange);
  EXPECT_EQ(answers, recorded);
  EXPECT_EQ(robot.exhaustedReason, "replay_completed");
  EXPECT_EQ(robot.rows().size(), 12U);
  robot.stopRun();
}

// Enter a moment before STOP: the machine has entered the end of the QSO, so its row is kept.
TEST_F(RobotOperatorTest, AQsoFinishedJustBeforeTheStopIsStored) {
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::run, TrainingDifficulty::beginner, 3);
  const auto caller = answers.back();
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
  input.hisCall = caller.call;
  keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitMyExchange); }));
  input.exchange = caller.exchange;
  // Every worker is kept busy, so the closing audio is still loading when the run stops.
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  for (std::size_t i = 0; i < async::workerPool().threadCount(); ++i) {
    async::workerPool().submit([released] { released.wait(); });
  }
  keyboard.tap(LogicalKey::enter);
  loop.runUntilIdle();
  ASSERT_EQ(robot.state(), QsoStateKind::qsoEnd);
  robot.session->stop();
  release.set_value();
  robot.stopRun();
  const auto stored = robot.rows();
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0].callsign, caller.call);
  EXPECT_EQ(answers.size(), 1U);
}

// F5 with a call one character off: the caller repeats his call; ";" then sends the report as Enter would,
// without filling in the RST.
TEST_F(RobotOperatorTest, SemicolonAfterTheCallerRepeatedHisCallSendsTheReport) {
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::run, TrainingDifficulty::beginner, 21);
  const auto caller = answers.back();
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
  input.hisCall = oneOff(caller.call);
  keyboard.tap(LogicalKey::f5);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::heRepeatCorrectCallAnswer); }));
  input.hisCall = caller.call;
  keyboard.tap(LogicalKey::semicolon);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitMyExchange); }));
  EXPECT_EQ(robot.rstFillCount, 0);
  input.exchange = caller.exchange;
  keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(robot.waitUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(robot.rows().front().callsign, caller.call);
  robot.stopRun();
}

// A command waiting for silence when the run stops and is destroyed wakes into nothing: no event, no
// audio, nothing of the run reached (the sanitizer build checks the last).
TEST_F(RobotOperatorTest, ACommandWaitingForSilenceDiesWithItsRun) {
  startRun(contest_type::ContestRegistry::byId("CQ-WPX"), TrainingMode::run, TrainingDifficulty::beginner, 8);
  ASSERT_TRUE(robot.waitUntil([&] { return !player.isIdle(); }));
  input.hisCall = answers.back().call;
  keyboard.tap(LogicalKey::f5);
  robot.settle();
  ASSERT_FALSE(player.isIdle());
  robot.session->stop();
  robot.session.reset();
  robot.timer.stop();
  const std::size_t segments = engine.segments.size();
  EXPECT_FALSE(robot.waitUntil([&] { return engine.segments.size() > segments; }, 30s));
  EXPECT_EQ(logged.count("event=SubmitCall"), 0U);
}

}  // namespace
}  // namespace voxtrel::contest_run
