// SPDX-License-Identifier: GPL-3.0-or-later
// The contest manager started and stopped as the run button does, with a robot working the runs through
// the real engine: seeds, replays, the event log, the history and the refusals.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/run/contest_manager.h"
#include "contest_run/run/run_seeds.h"
#include "settings/next_run.h"
#include "support/memory_assets.h"
#include "support/robot_operator.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using namespace std::chrono_literals;

// The fixture records what the manager publishes, the running flags and the reviews, while the
// robot plays the operator on a virtual loop. Tests compare these records with the settings, the
// database and the log.
class ContestManagerTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  ContestManagerTest() {
    // Five minutes unless a test sets its own duration before it starts a run.
    robot.settings.setContestDuration(5);
    ends = manager.isContestRunningStream().listen([this](bool running) { flags.push_back(running); });
    reviews = manager.reviewStream().listen([this](const training::TrainingRunReview& r) { published.push_back(r); });
  }

  // Works callers until the run ends by itself.
  void workToTheEnd() {
    // The run may end by time in the middle of a QSO as well as between two, so each wait accepts
    // either the end or the next call to be submitted.
    while (manager.isContestRunning()) {
      if (!robot.waitUntil(
              [&] { return !manager.isContestRunning() || robot.ready(QsoStateKind::waitingSubmitCall); })) {
        // FAIL returns from this helper only; the test that called it goes on to its own checks.
        FAIL() << "the run neither ended nor waited for a call";
      }
      // Asked again because the wait may have ended with the run, and then there is no caller left
      // to work.
      if (manager.isContestRunning()) robot.workCurrentCaller();
    }
    robot.settle();
  }

  // The rows of one type of a run's event log, in order.
  std::vector<db::EventLogTableData> eventRows(const std::string& runId, std::string_view type = "answer") {
    // A run's log holds the operator's inputs beside the answers served to him, so the rows are
    // filtered by type. Erasing keeps the order of those that stay.
    auto rows = voxtrel::testing::runTask(loop, robot.database.eventsOfRun(runId));
    std::erase_if(rows, [&](const db::EventLogTableData& row) { return row.eventType != type; });
    return rows;
  }

  // Members are built in this order and destroyed in reverse. The logger stands before the robot
  // so that it outlives it, and the robot before the two references into it.
  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::RobotOperator robot{loop};
  ContestManager& manager = robot.manager;
  settings::AppSettings& settings = robot.settings;
  std::vector<bool> flags;
  std::vector<training::TrainingRunReview> published;
  // Declared last, so the subscriptions are destroyed before the vectors their listeners write to.
  async::Subscription ends, reviews;
};

// The three runs share one manager, so the test also proves that a run leaves nothing behind that
// spoils the next. The second run's log is the input of the third.
TEST_F(ContestManagerTest, ThreeRunsEndByTimeByStopAndByTheEndOfTheirReplay) {
  // Run 1: one minute, worked until the time is up.
  settings.setContestDuration(1);
  // The loop's virtual time, not the machine's; a minute of the run does not have to take a
  // minute.
  const auto started = loop.monotonicNow();
  robot.startContest();
  ASSERT_TRUE(manager.isContestRunning());
  const std::string first = manager.currentRunId();
  EXPECT_EQ(manager.answerSource(), "live");
  workToTheEnd();
  // The minute of the run and one second of margin.
  EXPECT_LE(loop.monotonicNow() - started, 61s);
  ASSERT_EQ(published.size(), 1U);
  EXPECT_EQ(published[0].endReason, "duration_elapsed");
  EXPECT_EQ(published[0].metadata.runId, first);
  EXPECT_GT(published[0].qsoCount, 0);

  // Run 2: stopped by the operator after four QSOs.
  settings.setContestDuration(10);
  robot.startContest();
  const std::string second = manager.currentRunId();
  for (int qso = 0; qso < 4; ++qso) robot.workCurrentCaller();
  const std::vector<training::TrainingRunEvent> served = manager.events();
  // Four callers were worked and a fifth was already served when the stop came, so there are five
  // answers for four QSOs.
  ASSERT_EQ(served.size(), 5U);
  manager.stopContest();
  robot.settle();
  ASSERT_EQ(published.size(), 2U);
  EXPECT_EQ(published[1].endReason, "stopped");
  EXPECT_EQ(published[1].qsoCount, 4);

  const auto rows = eventRows(second);
  ASSERT_EQ(rows.size(), served.size());
  // Fixes the order of the keys as well as their form. The pileup holds exactly one call in this
  // mode, and the two heard fields may be absent, as they are for the last answer.
  const std::regex payloadForm(
      R"(\{"elapsedMs":\d+,"type":"answer","callsign":"[A-Z0-9/]+","exchange":"[^"]*","pileupCallsigns":\["[A-Z0-9/]+"\],"modeId":"run"(,"heardAtMs":\d+)?(,"heard":\{.*\})?\})");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].payload, served[i].encode()) << i;
    // Heard once the operator's TU QRZ is over, a moment after the answer was served; the last was served
    // just before the stop and never heard.
    EXPECT_EQ(served[i].heardAtMs.has_value(), i + 1 < rows.size()) << i;
    if (served[i].heardAtMs) {
      EXPECT_GE(*served[i].heardAtMs, served[i].elapsedMs) << i;
      // What his call was rendered from, to hear it again.
      ASSERT_TRUE(served[i].heard) << i;
      EXPECT_EQ(served[i].heard->speaker, served[i].callsign) << i;
    }
    EXPECT_TRUE(std::regex_match(rows[i].payload, payloadForm)) << rows[i].payload;
    EXPECT_EQ(rows[i].eventType, "answer");
    EXPECT_EQ(rows[i].elapsedMs, served[i].elapsedMs);
    // The rows of a run carry one common creation time; what tells them apart in time is
    // elapsedMs.
    EXPECT_EQ(rows[i].createdAtUtc, rows[0].createdAtUtc);
  }

  // Run 3: the replay of run 2 serves its callers in order and ends with the last one.
  settings.setPendingReplayRunId(second);
  robot.startContest();
  EXPECT_EQ(manager.answerSource(), "recorded-replay");
  // The pending replay is used up by the start, so the run after this one would be an ordinary
  // one.
  EXPECT_FALSE(settings.pendingReplayRunId());
  std::vector<std::string> replayed;
  while (manager.isContestRunning()) {
    // The caller is noted before he is worked, because working the last one ends the run.
    replayed.push_back(robot.currentCaller().call);
    robot.workCurrentCaller();
  }
  robot.settle();
  std::vector<std::string> original;
  for (const auto& event : served) original.push_back(event.callsign);
  // All five callers come back, including the fifth, who was served in run 2 but never worked
  // there.
  EXPECT_EQ(replayed, original);
  ASSERT_EQ(published.size(), 3U);
  EXPECT_EQ(published[2].endReason, "replay_completed");
  // With five answers served, six log lines name the source: one for each answer and one more.
  EXPECT_EQ(logged.count(R"(answerSource="recorded-replay")"), 1U + served.size());

  const auto history = settings.sessionHistory();
  ASSERT_EQ(history.size(), 3U);
  // The history has the newest run first: the replay, then run 2, then run 1.
  EXPECT_EQ(history[0].metadata.runId, published[2].metadata.runId);
  EXPECT_EQ(history[1].metadata.runId, second);
  EXPECT_EQ(history[2].metadata.runId, first);
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true, false, true, false}));
}

// Each seed is settled by the first source that has a value: the pending one, then the stored one
// if it is locked. After that the question seed takes the clock, while the audio seed takes the
// question seed.
TEST_F(ContestManagerTest, SeedsComeFromPendingThenLockedThenTheClock) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> pendingQuestion, pendingAudio, storedQuestion, storedAudio;
    bool lockQuestion, lockAudio;
    std::optional<std::int64_t> question, audio;  // absent: the clock seed
  };
  // Two rows show the rule best. With only question 21 pending, the audio seed is 21 too. With
  // audio 12 stored but not locked and no question seed, 12 is passed over and both seeds are the
  // clock's.
  const std::vector<Case> cases{
      {"nothing set: the audio seed follows the clock's question seed", {}, {}, {}, {}, false, false, {}, {}},
      {"locked seeds", {}, {}, 11, 12, true, true, 11, 12},
      {"stored but unlocked seeds are not reused", {}, {}, 11, 12, false, false, {}, {}},
      {"locked question seed without a value: the clock", {}, {}, {}, 12, true, false, {}, {}},
      {"pending beats locked", 21, 22, 11, 12, true, true, 21, 22},
      {"pending question only: audio follows it", 21, {}, {}, {}, false, false, 21, 21},
      {"locked audio with a clock question seed", {}, {}, {}, 12, false, true, {}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every setting is written for every case, absent values included, because the start before
    // has stored its own seeds in them.
    settings.setPendingQuestionSeed(c.pendingQuestion);
    settings.setPendingAudioSeed(c.pendingAudio);
    settings.setQuestionSeed(c.storedQuestion);
    settings.setAudioSeed(c.storedAudio);
    settings.setLockQuestionSeed(c.lockQuestion);
    settings.setLockAudioSeed(c.lockAudio);
    // Read just before the start, with no virtual time passing in between, so that the start
    // derives the same seed from the clock.
    const std::int64_t clock = clockSeed(loop.wallNow());
    robot.startContest();
    ASSERT_TRUE(manager.metadata());
    const std::int64_t question = c.question.value_or(clock);
    EXPECT_EQ(manager.metadata()->questionSeed, question);
    // Falls back to the question seed of this case and not to the clock, which is what makes the
    // row with pending question 21 expect 21 here.
    EXPECT_EQ(manager.metadata()->audioSeed, c.audio.value_or(question));
    // The seeds really used are written back to the settings, also when neither is locked.
    EXPECT_EQ(settings.questionSeed(), manager.metadata()->questionSeed);
    EXPECT_EQ(settings.audioSeed(), manager.metadata()->audioSeed);
    EXPECT_FALSE(settings.pendingQuestionSeed());
    EXPECT_FALSE(settings.pendingAudioSeed());
    manager.stopContest();
    robot.settle();
    loop.advance(1s);  // the next clock seed differs
  }
  // A locked question seed that fell back to the clock is stored, so the next locked start reuses it.
  settings.setQuestionSeed(std::nullopt);
  settings.setLockQuestionSeed(true);
  robot.startContest();
  const std::int64_t fromClock = manager.metadata()->questionSeed;
  manager.stopContest();
  // Five seconds on, the clock would give another seed, so an equal one can only be the stored
  // seed.
  loop.advance(5s);
  robot.startContest();
  EXPECT_EQ(manager.metadata()->questionSeed, fromClock);
  manager.stopContest();
}

// Two ways for a replay to have no callers: a log that cannot be decoded and a run without any
// events. Both start a run from the seeds instead of refusing.
TEST_F(ContestManagerTest, APendingReplayIsConsumedEvenWhenItsLogCannotBeRead) {
  voxtrel::testing::runTask(
      loop,
      robot.database.insertEvents({{.runId = "broken", .elapsedMs = 0, .eventType = "answer", .payload = "not json"}}));
  settings.setPendingReplayRunId("broken");
  robot.startContest();
  EXPECT_FALSE(settings.pendingReplayRunId());
  EXPECT_TRUE(manager.isContestRunning());
  EXPECT_EQ(manager.answerSource(), "seed-replay");
  EXPECT_TRUE(logged.contains(R"(msg="replay log unavailable, falling back to practice seeds")"));
  EXPECT_TRUE(logged.contains(R"(msg="failed to load replay log")"));
  EXPECT_TRUE(logged.contains(R"(msg="No recorded answers available; starting practice from seed")"));
  manager.stopContest();

  // A run with no recorded callers replays from its seeds too.
  settings.setPendingReplayRunId("never-ran");
  robot.startContest();
  EXPECT_EQ(manager.answerSource(), "seed-replay");
  // The second such line: one from the broken log above and one from this start.
  EXPECT_EQ(logged.count(R"(msg="No recorded answers available; starting practice from seed")"), 2U);
  manager.stopContest();
}

TEST_F(ContestManagerTest, AnEmptyCallsignPoolRefusesTheStartButConsumesThePendingSeeds) {
  voxtrel::testing::MemoryAssets noCallers;
  noCallers.add(callsign::CallsignLoader::kAssetPath, "  \n\n");
  callsign::CallsignLoader emptyPool(noCallers);
  const callsign::ContestCallFiles noFiles;
  voxtrel::testing::runTask(loop, emptyPool.loadCallsigns());
  ContestDataManager data{robot.audioLoader, robot.player, settings,    robot.database,
                          emptyPool,         robot.dxcc,   robot.input, noFiles};
  ContestManager refusing(data, robot.keyboard);
  async::Subscription starts = refusing.isContestRunningStream().listen([&](bool) { ADD_FAILURE() << "published"; });
  settings.setPendingQuestionSeed(77);
  settings.setLockQuestionSeed(true);
  settings.setQuestionSeed(5);

  voxtrel::testing::runTask(loop, refusing.startContest(settings::takeNextRun(settings)));
  loop.runUntilIdle();
  EXPECT_FALSE(refusing.isContestRunning());
  EXPECT_FALSE(refusing.isContestStarting());
  EXPECT_EQ(refusing.runningManager(), nullptr);
  EXPECT_FALSE(refusing.currentRunId().empty());
  EXPECT_FALSE(settings.pendingQuestionSeed());
  EXPECT_EQ(settings.questionSeed(), 77);
  EXPECT_TRUE(logged.contains(R"(msg="Cannot start training with an empty callsign pool")"));
}

TEST_F(ContestManagerTest, ASecondStartWhileTheReplayLogLoadsIsRefused) {
  robot.startContest();
  for (int qso = 0; qso < 2; ++qso) robot.workCurrentCaller();
  const std::string replayed = manager.currentRunId();
  manager.stopContest();
  robot.settle();
  logged.logger().setVerbose(true);

  settings.setPendingReplayRunId(replayed);
  bool firstDone = false;
  auto first = [&]() -> async::Task<void> {
    co_await manager.startContest(settings::takeNextRun(settings));
    firstDone = true;
  };
  first().detach();
  // The log is still loading on the database worker: the first start waits, not yet running.
  ASSERT_FALSE(firstDone);
  EXPECT_TRUE(manager.isContestStarting());
  EXPECT_FALSE(manager.isContestRunning());
  voxtrel::testing::runTask(loop, manager.startContest(settings::takeNextRun(settings)));
  EXPECT_TRUE(logged.contains("start ignored: a run is already starting or running"));
  robot.settle();
  ASSERT_TRUE(firstDone);
  EXPECT_TRUE(manager.isContestRunning());
  EXPECT_EQ(manager.answerSource(), "recorded-replay");
  EXPECT_EQ(logged.count(R"(msg="Training started")"), 2U);
  EXPECT_TRUE(robot.keyboard.hasListener());
  manager.stopContest();
  EXPECT_FALSE(robot.keyboard.hasListener());
}

TEST_F(ContestManagerTest, ASecondStopDoesNothing) {
  robot.startContest();
  manager.stopContest();
  // Another reason is given on purpose: the review below must still say "stopped", as the first
  // stop did.
  manager.stopContest("duration_elapsed");
  robot.settle();
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
  ASSERT_EQ(published.size(), 1U);
  EXPECT_EQ(published[0].endReason, "stopped");
  EXPECT_EQ(logged.count(R"(msg="Training stopped")"), 1U);
}

// What the exit waits for: once `whenSaved` ends, the stopped run's review and replay log are stored.
TEST_F(ContestManagerTest, WhenSavedEndsOnceTheReviewAndEventLogAreWritten) {
  robot.startContest();
  robot.workCurrentCaller();
  const std::string run = manager.currentRunId();
  manager.stopContest();
  bool saved = false;
  // The manager and the flag are passed as parameters instead of captured, since this lambda is a
  // temporary that is gone once the statement ends, while its coroutine goes on.
  [](ContestManager& m, bool& done) -> async::Task<void> {
    co_await m.whenSaved();
    done = true;
  }(manager, saved)
                                           .detach();
  // Saving takes further turns of the loop, so the flag cannot be set yet right after the stop.
  EXPECT_FALSE(saved);
  ASSERT_TRUE(robot.waitUntil([&] { return saved; }, 5s));
  EXPECT_EQ(settings.sessionHistory().front().metadata.runId, run);
  // The caller who was worked and the next one, already served when the run stopped.
  EXPECT_EQ(eventRows(run).size(), 2U);
  // And the operator's inputs: his call, his exchange, his stop, each with the fields as he gave it.
  std::vector<std::string> inputs;
  for (const auto& row : eventRows(run, OperatorInput::kEventType)) {
    const auto input = training::TrainingRunEvent::decode(row.payload);
    inputs.push_back(input.command + " " + input.callsign + " " + input.exchange);
    EXPECT_EQ(input.elapsedMs, row.elapsedMs);
    EXPECT_TRUE(input.runSecond);
  }
  ASSERT_EQ(inputs.size(), 3U);
  EXPECT_TRUE(inputs[0].starts_with("SUBMIT ")) << inputs[0];
  EXPECT_TRUE(inputs[1].starts_with("SUBMIT ")) << inputs[1];
  // Two blanks: the separators around a callsign and an exchange that are both empty for a stop.
  EXPECT_EQ(inputs[2], "STOP  ");
}

// STOP in the same loop turn as the Enter that ends a QSO: the row is stored after the run stopped, and
// the review, the history and the score still agree with the table.
TEST_F(ContestManagerTest, AQsoEndedInTheTurnOfTheStopCountsInTheReviewTheHistoryAndTheScore) {
  // The state names differ between running and search and pounce, so each mode brings the two
  // states in which Enter sends the call and then the exchange.
  struct Case {
    const char* mode;
    QsoStateKind waitingForTheCall;
    QsoStateKind waitingForTheExchange;
  };
  for (const auto& [mode, waitingForTheCall, waitingForTheExchange] :
       {Case{"run", QsoStateKind::waitingSubmitCall, QsoStateKind::waitingSubmitMyExchange},
        Case{"search-and-pounce", QsoStateKind::spListeningCq, QsoStateKind::spWaitingHisExchange}}) {
    SCOPED_TRACE(mode);
    settings.setContestModeId(mode);
    robot.startContest();
    const std::string run = manager.currentRunId();
    const auto caller = robot.currentCaller();
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(waitingForTheCall); }));
    // The fields are filled and Enter is tapped by hand here, because the test has to halt at the
    // very end of the QSO, before its row is stored.
    robot.input.hisCall = caller.call;
    robot.keyboard.tap(platform::LogicalKey::enter);
    ASSERT_TRUE(robot.waitUntil([&] { return robot.ready(waitingForTheExchange); }));
    robot.input.exchange = caller.exchange;
    robot.keyboard.tap(platform::LogicalKey::enter);
    const QsoStateKind end = std::string(mode) == "run" ? QsoStateKind::qsoEnd : QsoStateKind::spQsoEnd;
    // Runs the loop turn by turn and halts as soon as the end state is reached. A longer wait
    // would let the row be stored before the stop and miss the case under test.
    ASSERT_TRUE(loop.runTurnsUntil([&] { return robot.state() == end; }));
    manager.stopContest();
    robot.settle();
    loop.runUntilIdle();

    // One row exactly: the late QSO is neither lost nor stored twice.
    ASSERT_EQ(voxtrel::testing::runTask(loop, robot.database.qsosOfRun(run)).size(), 1U);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back().metadata.runId, run);
    EXPECT_EQ(published.back().qsoCount, 1);
    EXPECT_GT(published.back().score, 0);
    EXPECT_EQ(settings.sessionHistory().front().qsoCount, 1);
    // The manager of the run stays reachable after the stop, and its score has to have taken in
    // the late row.
    ASSERT_NE(manager.runningManager(), nullptr);
    EXPECT_EQ(manager.runningManager()->scoreManager().rawScore().qsos, 1);
    EXPECT_EQ(manager.runningManager()->scoreManager().rawScore().score, published.back().score);
  }
}

// The screens follow the runs through the manager: each run's scores and rows on channels that outlive it,
// and where its QSO stands.
TEST_F(ContestManagerTest, EachRunsScoresRowsAndStateComeThroughTheManager) {
  std::vector<std::size_t> rowCounts;
  auto rowsHeard =
      manager.rowsStream().listen([&](const std::vector<db::QsoTableData>& rows) { rowCounts.push_back(rows.size()); });
  std::vector<contest_type::ScoreData> raw, verified;
  auto rawHeard = manager.rawScoreStream().listen([&](const contest_type::ScoreData& s) { raw.push_back(s); });
  auto verifiedHeard =
      manager.verifiedScoreStream().listen([&](const contest_type::ScoreData& s) { verified.push_back(s); });
  // The check list of an assisted run reaches the screens on a channel of its own, before the run is
  // running, and is gone when it stops: the screens never ask the running session for it.
  std::vector<std::string> heard;
  auto checkLists = manager.checkListStream().listen(
      [&](const std::shared_ptr<const callsign::CheckPartial>& list) { heard.push_back(list ? "list" : "none"); });
  auto running = manager.isContestRunningStream().listen(
      [&](bool isRunning) { heard.push_back(isRunning ? "running" : "stopped"); });
  EXPECT_EQ(manager.currentState(), nullptr);
  for (int run = 0; run < 2; ++run) {
    settings.setAssisted(run == 1);
    robot.startContest();
    ASSERT_NE(manager.currentState(), nullptr);
    EXPECT_EQ(manager.currentState()->kind(), QsoStateKind::waitingSubmitCall);
    for (int qso = 0; qso <= run; ++qso) robot.workCurrentCaller();
    manager.stopContest();
    robot.settle();
    loop.runUntilIdle();
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.back().qsos, run + 1) << "run " << run;
    EXPECT_EQ(verified.back().qsos, run + 1) << "run " << run;
    ASSERT_FALSE(rowCounts.empty());
    EXPECT_EQ(rowCounts.back(), static_cast<std::size_t>(run + 1)) << "run " << run;
  }
  // Each run's rows start from none: the second run's first delivery is empty.
  EXPECT_NE(std::find(rowCounts.begin() + 1, rowCounts.end(), 0U), rowCounts.end());
  EXPECT_EQ(heard,
            (std::vector<std::string>{"none", "running", "none", "stopped", "list", "running", "none", "stopped"}));
}

// The whole band's door: the radio tuned by the screens and by a frequency typed into Call, the QSO
// following the runner tuned to, a mark on the band map, the next station up and down, each tuning the
// operator's input in the run's log; kept after the stop, and nothing of it in a run off the band.
TEST_F(ContestManagerTest, TheWholeBandsRadioAndBandMapThroughTheManager) {
  std::vector<std::int64_t> tuned;
  auto tunings = manager.vfoStream().listen([&](std::int64_t hz) { tuned.push_back(hz); });
  std::vector<std::size_t> mapSizes;
  auto maps = manager.bandMapStream().listen(
      [&](const std::vector<BandMapEntry>& entries) { mapSizes.push_back(entries.size()); });
  settings.setWholeBand(true);
  settings.setContestModeId("search-and-pounce");
  robot.startContest();
  loop.runUntilIdle();
  ASSERT_EQ(manager.vfoHz(), 14'200'000);
  manager.tuneBy(50);
  manager.tune(1);
  EXPECT_EQ(manager.vfoHz(), 14'150'000);
  // A frequency typed into Call and Enter tunes there, and the fields are cleared for the next call.
  robot.input.hisCall = "14275";
  robot.keyboard.tap(platform::LogicalKey::enter);
  loop.runUntilIdle();
  EXPECT_EQ(manager.vfoHz(), 14'275'000);
  EXPECT_EQ(robot.input.hisCall, "");
  // Tuned onto a runner, the QSO is with him.
  const auto& runners = manager.runningManager()->bandOnAir()->runners().runners();
  ASSERT_GE(runners.size(), 2U);
  const Runner first = runners.front();
  const Runner second = runners[1];
  manager.tune(first.hz);
  loop.runUntilIdle();
  const auto* listening = kindAs<SpListeningCq>(*manager.currentState());
  ASSERT_NE(listening, nullptr);
  EXPECT_EQ(listening->call, first.call);
  // Marked where he is; the next station up from below him is he, and none is below.
  EXPECT_FALSE(manager.markStation()) << "nothing in Call to mark";
  robot.input.hisCall = first.call;
  EXPECT_TRUE(manager.markStation());
  manager.tune(second.hz);
  robot.input.hisCall = second.call;
  EXPECT_TRUE(manager.markStation());
  EXPECT_EQ(manager.nextStation(ContestManager::TuneDirection::down)->call, first.call);
  EXPECT_FALSE(manager.nextStation(ContestManager::TuneDirection::up));
  // From the bottom of the band, the first station up is the lowest runner.
  manager.tune(14'150'000);
  EXPECT_EQ(manager.nextStation(ContestManager::TuneDirection::up)->call, first.call);
  manager.stopContest();
  robot.settle();
  loop.runUntilIdle();
  EXPECT_EQ(manager.bandMap().size(), 2U) << "the band map stays after the stop";
  manager.tune(14'300'000);
  EXPECT_EQ(manager.vfoHz(), 14'150'000) << "no tuning once the run stopped";
  EXPECT_EQ(tuned, (std::vector<std::int64_t>{14'200'000, 14'200'050, 14'150'000, 14'275'000, first.hz, second.hz,
                                              14'150'000}));
  EXPECT_EQ(mapSizes, (std::vector<std::size_t>{0, 1, 2}));
  std::vector<std::int64_t> recorded;
  for (const auto& row : eventRows(manager.currentRunId(), "input")) {
    const auto input = training::TrainingRunEvent::decode(row.payload);
    if (input.command == "TUNE") recorded.push_back(*input.hz);
  }
  EXPECT_EQ(recorded, (std::vector<std::int64_t>{14'200'050, 1, first.hz, second.hz, 14'150'000}));

  // Off the band there is no radio to tune.
  settings.setWholeBand(false);
  robot.startContest();
  EXPECT_FALSE(manager.vfoHz());
  manager.tune(14'250'000);
  EXPECT_FALSE(manager.vfoHz());
  EXPECT_TRUE(manager.bandMap().empty());
  manager.stopContest();
  robot.settle();
}

// In an assisted run on the whole band the cluster's spots arrive on the band map a while after each runner
// starts, some of them busted; without assistance the map holds only what the operator found.
TEST_F(ContestManagerTest, SpotsReachTheBandMapOnlyInAnAssistedRunSomeOfThemBusted) {
  settings.setWholeBand(true);
  settings.setContestModeId("search-and-pounce");
  settings.setDifficulty(training::TrainingDifficulty::advanced);
  for (const bool assisted : {false, true}) {
    SCOPED_TRACE(assisted ? "assisted" : "unassisted");
    settings.setAssisted(assisted);
    robot.startContest();
    EXPECT_TRUE(manager.bandMap().empty()) << "nothing is spotted the moment a run opens";
    loop.advance(4min);
    robot.settle();
    const auto spots = manager.bandMap();
    manager.stopContest();
    robot.settle();
    if (!assisted) {
      EXPECT_TRUE(spots.empty());
      continue;
    }
    // Every station that ran, wherever he went.
    std::set<std::string> runners;
    for (const auto& row : eventRows(manager.currentRunId(), "runner"))
      runners.insert(training::TrainingRunEvent::decode(row.payload).callsign);
    int right = 0, busted = 0;
    for (const auto& spot : spots) {
      EXPECT_EQ(spot.kind, BandMapEntry::Kind::spot);
      const auto runner = runners.find(spot.call);
      if (runner == runners.end()) {
        ++busted;
      } else {
        ++right;
      }
    }
    EXPECT_GT(right, 10);
    EXPECT_GT(busted, 0);
    EXPECT_LT(busted, right);
  }
}

TEST_F(ContestManagerTest, ADurationAboveTheLimitRunsForTwoHours) {
  // The value is put straight into the preferences, past the setter of the settings, as a stored
  // value above the limit would be found.
  robot.engine.preferences().set("setting_contest_duration", std::int64_t{200});
  robot.startContest();
  const auto started = loop.monotonicNow();
  // Three hours is more than the limit of 120 minutes but less than the 200 asked for, so a run
  // without the limit would fail here. Nobody works a caller, and the run has to end by its clock
  // alone.
  ASSERT_TRUE(robot.waitUntil([&] { return !manager.isContestRunning(); }, 3h));
  EXPECT_EQ(loop.monotonicNow() - started, 120min);
  robot.settle();
  ASSERT_EQ(published.size(), 1U);
  EXPECT_EQ(published[0].endReason, "duration_elapsed");
}

}  // namespace
}  // namespace voxtrel::contest_run
