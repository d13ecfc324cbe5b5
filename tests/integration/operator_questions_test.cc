// SPDX-License-Identifier: GPL-3.0-or-later
// The operator asks as he would on the air: part of a call with "AGN?", or "NR?" (F9) and "CALL?" (F10)
// for only what he missed. A robot works runs through the real session and reads what the stations said.
#include <gtest/gtest.h>

#include "contest_run/qso_machines/kind_as.h"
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

// Whoever of a pile-up the operator copies can be worked: sent his call, that station answers the report
// with his own exchange and is logged; the caller and the rest call again next, and the event log says who
// was worked.
TEST_F(OperatorQuestionsTest, AnyStationOfAPileUpThatAnswersCanBeWorked) {
  robot.settings.setContestId("CQ-WW-SSB");
  robot.settings.setContestModeId("pileup");
  robot.settings.setDifficulty(TrainingDifficulty::advanced);
  robot.settings.setQuestionSeed(31);
  robot.settings.setLockQuestionSeed(true);
  robot.startContest();
  const auto loggedRows = [&] {
    return voxtrel::testing::runTask(loop, robot.database.qsosOfRun(robot.manager.currentRunId()));
  };
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); }));
  const auto caller = robot.currentCaller();
  ASSERT_GE(caller.pileupCallsigns.size(), 2U);
  const std::string companion = caller.pileupCallsigns[1];
  // He asks for part of the companion's call, hears him, and sends his call with the report.
  robot.input.hisCall = companion.substr(0, 2) + "?";
  const auto asked = robot.currentState();
  robot.keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(
      robot.waitUntil([&] { return robot.currentState() != asked && robot.ready(QsoStateKind::waitingSubmitCall); }));
  robot.input.hisCall = companion;
  robot.keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitMyExchange); }));
  const auto* worked = kindAs<WaitingSubmitMyExchange>(*robot.currentState());
  ASSERT_NE(worked, nullptr);
  EXPECT_EQ(worked->call, companion);
  // His own zone, not the caller's: CQ WW's exchange is the zone of his call.
  const std::string zone = worked->exchange;
  EXPECT_EQ(zone, std::to_string(*robot.dxcc.findCallsignCqZone(companion)));
  const std::size_t served = robot.servedCount();
  robot.input.exchange = zone;
  robot.keyboard.tap(LogicalKey::enter);
  // The caller and the others call again before anyone new is served.
  ASSERT_TRUE(
      robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall) && loggedRows().size() == 1; }));
  EXPECT_EQ(robot.servedCount(), served);
  const auto* again = kindAs<WaitingSubmitCall>(*robot.currentState());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->call, caller.call);
  EXPECT_EQ(std::count(again->pileupCallsigns.begin(), again->pileupCallsigns.end(), companion), 0);
  EXPECT_EQ(again->pileupCallsigns.size(), caller.pileupCallsigns.size() - 1);
  const auto row = loggedRows().front();
  EXPECT_EQ(row.callsign, companion);
  EXPECT_EQ(row.callsignCorrect, companion);
  EXPECT_EQ(row.exchange, row.exchangeCorrect);
  // Then the caller himself is worked as ever.
  robot.workRunQso(caller.call, caller.exchange);
  EXPECT_EQ(loggedRows().size(), 2U);
  EXPECT_EQ(loggedRows().back().callsignCorrect, caller.call);
  robot.manager.stopContest();
  robot.settle();
  bool kept = false;
  for (const auto& stored : voxtrel::testing::runTask(loop, robot.database.eventsOfRun(robot.manager.currentRunId()))) {
    const auto event = training::TrainingRunEvent::decode(stored.payload);
    if (event.type == "companion") kept = event.callsign == companion;
  }
  EXPECT_TRUE(kept);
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
