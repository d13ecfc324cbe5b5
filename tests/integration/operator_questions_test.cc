// The operator asks as he would on the air: part of a call with "AGN?", or "NR?" (F9) and "CALL?" (F10)
// for only what he missed. A robot works runs through the real session and reads what the stations said.
#include <gtest/gtest.h>

#include "contest_type/contest_registry.h"
#include "support/robot_operator.h"
#include "support/run_task.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using namespace std::chrono_literals;
using platform::LogicalKey;
using training::TrainingDifficulty;
using training::TrainingMode;

class OperatorQuestionsTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // The texts of what a station said last.
  std::vector<std::string> lastSaid() {
    EXPECT_FALSE(robot.heard.empty());
    std::vector<std::string> texts;
    if (!robot.heard.empty()) {
      for (const auto& part : robot.heard.back().parts) texts.push_back(part.text);
    }
    return texts;
  }

  // Presses a key and waits until the answer to it has been heard.
  void ask(LogicalKey key) {
    const std::size_t said = robot.heard.size();
    robot.keyboard.tap(key);
    ASSERT_TRUE(robot.waitUntil([&] { return robot.heard.size() > said && robot.player.isIdle(); }));
  }

  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::RobotOperator robot{loop};
};

TEST_F(OperatorQuestionsTest, APartialCallBringsBackExactlyTheCallersHoldingIt) {
  robot.startRun({.contest = contest_type::ContestRegistry::byId("CQ-WPX"),
                  .mode = TrainingMode::pileup,
                  .difficulty = TrainingDifficulty::advanced,
                  .seed = 31});
  int queried = 0;
  for (int qso = 0; qso < 6; ++qso) {
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
    const auto caller = robot.answers.back();
    ASSERT_GE(caller.pileupCallsigns.size(), 2U);
    // Two characters of a companion's call, then of the true caller's: some pile-ups bring one back,
    // some two or more.
    for (const std::string& from : {caller.pileupCallsigns[1], caller.call}) {
      const std::string partial = from.substr(from.size() - 2);
      std::vector<std::string> holding;
      for (const auto& call : caller.pileupCallsigns) {
        if (call.find(partial) != std::string::npos) holding.push_back(call);
      }
      robot.input.hisCall = partial + "?";
      ask(LogicalKey::enter);
      EXPECT_EQ(lastSaid(), holding) << partial;
      EXPECT_EQ(robot.state(), QsoStateKind::waitingSubmitCall);
      ++queried;
    }
    // A part nobody holds: silence, then the retry brings the whole pile-up back as before.
    robot.input.hisCall = "QQ?";
    const std::size_t said = robot.heard.size();
    robot.keyboard.tap(LogicalKey::enter);
    robot.settle();
    loop.advance(5s);
    robot.settle();
    EXPECT_EQ(robot.heard.size(), said) << "nobody holds QQ";
    ASSERT_TRUE(robot.waitUntil([&] { return robot.heard.size() > said; }, 20s));
    EXPECT_EQ(lastSaid(), caller.pileupCallsigns);
    robot.workRunQso(caller.call, caller.exchange);
  }
  EXPECT_EQ(queried, 12);
  EXPECT_EQ(logged.count(R"(msg="Partial call query")"), 18U);
  // The QSOs were logged as ever.
  EXPECT_EQ(robot.rows().size(), 6U);
}

TEST_F(OperatorQuestionsTest, NrAndCallBringBackOnlyThatPartInRunAndSearchAndPounce) {
  for (const TrainingMode mode : {TrainingMode::run, TrainingMode::searchAndPounce}) {
    SCOPED_TRACE(training::id(mode));
    robot.startRun({.contest = contest_type::ContestRegistry::byId("CQ-WW-SSB"), .mode = mode, .seed = 12});
    for (int qso = 0; qso < 3; ++qso) {
      const auto caller = robot.answers.back();
      // CQ WW: the report, then the zone; asked for the number, the station gives the zone alone.
      const std::string spokenExchange = robot.contestType->spokenExchange(caller.exchange, caller.call).back().text;
      if (mode == TrainingMode::run) {
        ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
        ask(LogicalKey::f10);
        EXPECT_EQ(lastSaid(), std::vector<std::string>{caller.call});
        robot.input.hisCall = caller.call;
        robot.keyboard.tap(LogicalKey::enter);
        ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitMyExchange); }));
      } else {
        ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::spListeningCq); }));
        ask(LogicalKey::f10);
        EXPECT_EQ(lastSaid(), std::vector<std::string>{caller.call});
        robot.input.hisCall = caller.call;
        robot.keyboard.tap(LogicalKey::enter);
        ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::spWaitingHisExchange); }));
      }
      ask(LogicalKey::f9);
      EXPECT_EQ(lastSaid(), std::vector<std::string>{spokenExchange});
      ask(LogicalKey::f10);
      EXPECT_EQ(lastSaid(), std::vector<std::string>{caller.call});
      const std::size_t served = robot.answers.size();
      robot.input.exchange = caller.exchange;
      robot.keyboard.tap(LogicalKey::enter);
      ASSERT_TRUE(robot.waitUntil([&] { return robot.answers.size() > served; }));
    }
    EXPECT_EQ(robot.rows().size(), 3U);
    for (const auto& row : robot.rows()) {
      EXPECT_EQ(row.callsign, row.callsignCorrect);
      EXPECT_EQ(row.exchange,
                robot.contestType->exchangeManager().processExchange(row.exchangeCorrect, row.callsignCorrect));
    }
    robot.stopRun();
  }
}

// The query goes into the run's event log beside the callers, where a replay passes over it.
TEST_F(OperatorQuestionsTest, AQueryIsKeptInTheRunsEventLog) {
  robot.settings.setContestModeId("pileup");
  robot.settings.setContestDuration(5);
  robot.startContest();
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
  robot.input.hisCall = "1?";
  robot.keyboard.tap(LogicalKey::enter);
  robot.settle();
  robot.workCurrentCaller();
  robot.manager.stopContest();
  robot.settle();
  bool kept = false;
  for (const auto& row : voxtrel::testing::runTask(loop, robot.database.eventsOfRun(robot.manager.currentRunId()))) {
    const auto event = training::TrainingRunEvent::decode(row.payload);
    if (event.type == "query") kept = event.callsign == "1";
  }
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace voxtrel::contest_run
