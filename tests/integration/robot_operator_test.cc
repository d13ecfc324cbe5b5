// A robot operator works whole practice runs through the real session engine: the shipped voice clips
// through the real asset bundle, a real SQLite file, the player over an engine that plays each segment for
// its true length in virtual time, keys pressed through the window-wide hook.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "audio/audio_loader.h"
#include "audio/audio_player.h"
#include "callsign/callsign_loader.h"
#include "contest_run/new/contest_running_manager.h"
#include "contest_run/qso_duplicates.h"
#include "contest_run/state_machine/single_call/kind_as.h"
#include "contest_run/state_machine/single_call/search_and_pounce_state.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "platform/file_asset_bundle.h"
#include "platform/json_file_preferences_store.h"
#include "platform/worker_pool.h"
#include "settings/app_settings.h"
#include "support/fake_audio_engine.h"
#include "support/fake_keyboard_hook.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"
#include "training/training_profile.h"

namespace voxtrel::contest_run {
namespace {
using namespace std::chrono_literals;
using platform::LogicalKey;
using training::TrainingDifficulty;
using training::TrainingMode;

constexpr const char* kStation = "DL1ABC";

class RobotOperatorTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  RobotOperatorTest() {
    engine.playsInRealLength = true;
    settings.setStationCallsign(kStation);
    voxtrel::testing::runTask(loop, dxcc.loadDxcc());
    voxtrel::testing::runTask(loop, callsigns.loadCallsigns());
    rstFills = input.inputControlStream().listen([this](int code) {
      if (code == ContestInputHandler::kRstFilled) ++rstFillCount;
    });
  }
  ~RobotOperatorTest() override {
    session.reset();
    player.stopPlay();
    timer.stop();
    // Steps of the run asleep on a timer wake, find the run gone and end, so no task is left suspended.
    settle();
    loop.advance(1s);
    settle();
  }

  void startRun(const contest_type::ContestDefinition& contest, TrainingMode mode, TrainingDifficulty difficulty,
                std::int64_t seed, std::unique_ptr<training::ReplayAnswerSource> replay = nullptr) {
    runId = "run-" + std::to_string(++runCount);
    answers.clear();
    exhaustedReason.reset();
    contestType = contest_type::buildContestType(contest, dxcc, kStation, {});
    player.setTrainingProfile(std::make_unique<training::AudioTrainingEffects>(
        training::AudioTrainingProfile::fromDifficulty(seed, difficulty, 1.0)));
    voxtrel::testing::runTask(loop, player.startPlay());
    input.clear();
    timer.start(60);
    ContestRunningManager::Setup setup{.runId = runId,
                                       .contestType = contestType,
                                       .mode = mode,
                                       .difficulty = difficulty,
                                       .questionSeed = seed,
                                       .replay = std::move(replay),
                                       .onAnswerServed = [this](const training::ContestAnswer& a) { answers.push_back(a); },
                                       .onExhausted = [this](const std::string& reason) { exhaustedReason = reason; }};
    session = std::make_unique<ContestRunningManager>(std::move(setup), data, timer, keyboard);
    raw = session->scoreManager().rawScoreStream().listen([this](const contest_type::ScoreData& s) { lastRaw = s; });
    verified = session->scoreManager().verifiedScoreStream().listen(
        [this](const contest_type::ScoreData& s) { lastVerified = s; });
  }

  void stopRun() {
    session->stop();
    timer.stop();
    player.stopPlay();
    settle();
  }

  // Everything due now, waiting in real time for worker threads, so virtual time only moves on a quiet loop.
  // Some jobs post nothing back (a settings write), so the count is polled rather than waited on.
  void settle() {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      loop.runUntilIdle();
      if (platform::WorkerPool::jobsInFlight() == 0) {
        loop.runUntilIdle();
        if (platform::WorkerPool::jobsInFlight() == 0) return;
      }
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "worker jobs never finished";
      std::this_thread::sleep_for(50us);
    }
  }

  // Moves virtual time from timer to timer until `done` holds; false after `limit` of virtual time.
  bool waitUntil(const std::function<bool()>& done, platform::Duration limit = 60s) {
    const auto until = loop.monotonicNow() + limit;
    settle();
    while (!done()) {
      if (loop.monotonicNow() >= until || !loop.advanceToNextTimer()) return false;
      settle();
    }
    return true;
  }

  [[nodiscard]] QsoStateKind state() const { return session->currentState()->kind(); }
  [[nodiscard]] bool ready(QsoStateKind kind) const { return state() == kind && player.isIdle(); }
  [[nodiscard]] std::vector<db::QsoTableData> rows() {
    return voxtrel::testing::runTask(loop, database->qsosOfRun(runId));
  }

  // One run-mode QSO: the call as the robot copies it, then the exchange.
  void workRunQso(const std::string& call, const std::string& exchange, const std::string& correctedCall = "") {
    ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitCall); })) << answers.back().call;
    const std::size_t served = answers.size();
    input.hisCall = call;
    keyboard.tap(LogicalKey::enter);
    ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitMyExchange); })) << call;
    if (!correctedCall.empty()) input.hisCall = correctedCall;
    input.exchange = exchange;
    keyboard.tap(LogicalKey::enter);
    ASSERT_TRUE(waitUntil([&] { return answers.size() > served || exhaustedReason.has_value(); }));
  }

  voxtrel::testing::ScopedLogger logged;
  voxtrel::testing::TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store = platform::JsonFilePreferencesStore::load(folder.path()).store;
  settings::AppSettings settings{*store};
  std::unique_ptr<db::AppDatabase> database = db::AppDatabase::atPath(folder / "voxtrel_database.sqlite");
  dxcc::DxccManager dxcc{*database};
  platform::FileAssetBundle assets{VOXTREL_ASSETS_DIR};
  callsign::CallsignLoader callsigns{assets};
  audio::AudioLoader audioLoader{assets};
  voxtrel::testing::FakeAudioEngine engine;
  audio::AudioPlayer player{engine};
  ContestInputHandler input;
  ContestDataManager data{audioLoader, player, settings, *database, callsigns, dxcc, input};
  ContestTimer timer{[] {}};
  voxtrel::testing::FakeKeyboardHook keyboard;
  std::shared_ptr<const contest_type::ContestType> contestType;
  std::unique_ptr<ContestRunningManager> session;
  std::string runId;
  int runCount = 0;
  std::vector<training::ContestAnswer> answers;
  std::optional<std::string> exhaustedReason;
  platform::Subscription rstFills, raw, verified;
  int rstFillCount = 0;
  contest_type::ScoreData lastRaw, lastVerified;
};

// One character changed: close enough for the caller to accept.
std::string oneOff(std::string call) {
  call.back() = call.back() == 'X' ? 'Y' : 'X';
  return call;
}

TEST_F(RobotOperatorTest, TwentyRunQsosInCqWpxAreLoggedScoredAndCheckedAgainstTheTruth) {
  startRun(contest_type::cqWpxDefinition(), TrainingMode::run, TrainingDifficulty::standard, 42);
  std::string previousCall;
  int closeCall = -1;
  for (int qso = 0; qso < 20; ++qso) {
    const auto caller = answers.back();
    if (qso == 3) {
      // Far off: the caller rejects the report and calls again; the robot then copies him right.
      ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitCall); }));
      input.hisCall = "ZZ9ZZZ";
      keyboard.tap(LogicalKey::enter);
      ASSERT_TRUE(waitUntil([&] { return state() == QsoStateKind::waitingSubmitCall && player.isIdle(); }, 30s));
      workRunQso(caller.call, caller.exchange);
    } else if (qso == 5) {
      closeCall = qso;
      workRunQso(oneOff(caller.call), caller.exchange);
    } else if (qso == 8) {
      // Logged under the call of the QSO before: a duplicate.
      workRunQso(caller.call, caller.exchange, previousCall);
    } else {
      workRunQso(caller.call, caller.exchange);
    }
    previousCall = caller.call;
  }
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 20U);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].callsignCorrect, answers[i].call) << i;
    EXPECT_EQ(stored[i].exchangeCorrect, answers[i].exchange) << i;
    EXPECT_EQ(stored[i].exchange, contestType->exchangeManager().processExchange(answers[i].exchange)) << i;
    EXPECT_EQ(stored[i].stationCallsign, kStation);
  }
  EXPECT_EQ(stored[static_cast<std::size_t>(closeCall)].callsign, oneOff(answers[5].call));
  EXPECT_EQ(stored[8].callsign, answers[7].call);
  EXPECT_TRUE(isDuplicateQso(stored, stored[8]));
  EXPECT_EQ(logged.count(R"(msg="QSO logged")"), 20U);
  EXPECT_EQ(logged.count("duplicate=true"), 1U);
  EXPECT_EQ(rstFillCount, 20);

  loop.runUntilIdle();
  EXPECT_EQ(lastRaw, contestType->scoreCalculator().calculateScore(uniqueQsos(stored)));
  // 18 unique QSOs copied right; the busted one and the duplicate add nothing verified.
  EXPECT_EQ(lastVerified.qsos, 18);
  EXPECT_LT(lastVerified.score, lastRaw.score);
  stopRun();
}

TEST_F(RobotOperatorTest, AnIdleOperatorHearsTheCallerEveryTenSecondsAndNothingAfterStop) {
  startRun(contest_type::cqWpxDefinition(), TrainingMode::run, TrainingDifficulty::beginner, 7);
  ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitCall); }));
  const std::size_t first = engine.segments.size();
  const auto calledAt = loop.monotonicNow();
  ASSERT_TRUE(waitUntil([&] { return engine.segments.size() == first + 3; }, 40s));
  // The third retry: 30 s after the first call was queued (timers run from entering the state).
  EXPECT_LE(loop.monotonicNow() - calledAt, 31s);
  EXPECT_TRUE(waitUntil([&] { return player.isIdle(); }));
  EXPECT_TRUE(player.isQueueEmpty());

  stopRun();
  const std::size_t afterStop = engine.segments.size();
  keyboard.tap(LogicalKey::f1);
  keyboard.tap(LogicalKey::enter);
  EXPECT_FALSE(keyboard.hasListener());
  EXPECT_FALSE(waitUntil([&] { return engine.segments.size() > afterStop; }, 30s));
}

// With the mixed letter style every spoken letter draws from the run's random source: the same seeds must
// still give the same rows, the same callers and, segment for segment, the same audio.
TEST_F(RobotOperatorTest, SameSeedsGiveTheSameRowsCallersAndAudio) {
  settings.setPhonicType(audio::PhonicType::mixed);
  struct Run {
    std::vector<db::QsoTableData> rows;
    std::vector<training::ContestAnswer> answers;
    std::vector<audio::PcmBuffer> audio;
  };
  const auto work = [&] {
    const std::size_t firstSegment = engine.segments.size();
    startRun(contest_type::cqWpxDefinition(), TrainingMode::pileup, TrainingDifficulty::advanced, 99);
    for (int qso = 0; qso < 5; ++qso) workRunQso(answers.back().call, answers.back().exchange);
    Run run{rows(), answers, {}};
    for (auto& row : run.rows) {
      row.id = 0;
      row.runId.clear();
    }
    for (std::size_t i = firstSegment; i < engine.segments.size(); ++i) run.audio.push_back(engine.segments[i]->pcm);
    stopRun();
    return run;
  };
  const Run first = work();
  const Run second = work();
  EXPECT_EQ(first.rows, second.rows);
  EXPECT_EQ(first.answers, second.answers);
  ASSERT_EQ(first.audio.size(), second.audio.size());
  for (std::size_t i = 0; i < first.audio.size(); ++i) EXPECT_TRUE(first.audio[i] == second.audio[i]) << "segment " << i;
  for (const auto& answer : first.answers) EXPECT_EQ(answer.pileupCallsigns.size(), 3U);
}

// Search and pounce in CQ WW: the robot answers each CQ, copies the exchange and sends its own.
TEST_F(RobotOperatorTest, TenSearchAndPounceQsosInCqWwAndOneLoggedWithoutExchangeIsSkipped) {
  std::vector<training::TrainingRunEvent> events;
  startRun(contest_type::cqWwSsbDefinition(), TrainingMode::searchAndPounce, TrainingDifficulty::standard, 5);
  for (int qso = 0; qso < 10; ++qso) {
    const auto station = answers.back();
    ASSERT_EQ(station.mode, TrainingMode::searchAndPounce);
    ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::spListeningCq); }));
    const std::size_t served = answers.size();
    input.hisCall = station.call;
    keyboard.tap(LogicalKey::enter);
    ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::spWaitingHisExchange); }));
    input.exchange = station.exchange;
    keyboard.tap(LogicalKey::enter);
    if (qso == 4) {
      // The operator wipes the exchange while his report goes out: nothing to log.
      ASSERT_TRUE(loop.runUntil([&] { return state() == QsoStateKind::spQsoEnd; }));
      input.exchange.clear();
    }
    ASSERT_TRUE(waitUntil([&] { return answers.size() > served; }));
  }
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 9U);
  EXPECT_EQ(logged.count(R"(msg="QSO skipped: his call or exchange is empty")"), 1U);
  EXPECT_EQ(rstFillCount, 10);
  for (const auto& row : stored) {
    EXPECT_EQ(row.callsign, row.callsignCorrect);
    EXPECT_EQ(row.exchange, contestType->exchangeManager().processExchange(row.exchangeCorrect));
  }
  loop.runUntilIdle();
  EXPECT_EQ(lastVerified.qsos, 9);
  EXPECT_EQ(lastRaw, contestType->scoreCalculator().calculateScore(uniqueQsos(stored)));
  stopRun();
}

// The callers a run served, replayed: the same twelve in order, then the run ends as completed.
TEST_F(RobotOperatorTest, AReplayServesTheRecordedCallersInOrderThenEndsTheRun) {
  startRun(contest_type::cqWpxDefinition(), TrainingMode::pileup, TrainingDifficulty::advanced, 11);
  for (int qso = 0; qso < 11; ++qso) workRunQso(answers.back().call, answers.back().exchange);
  const auto recorded = answers;
  ASSERT_EQ(recorded.size(), 12U);
  stopRun();

  std::vector<training::TrainingRunEvent> events;
  for (const auto& answer : recorded) {
    events.push_back({.callsign = answer.call,
                      .exchange = answer.exchange,
                      .pileupCallsigns = answer.pileupCallsigns,
                      .modeId = std::string(training::id(answer.mode))});
  }
  startRun(contest_type::cqWpxDefinition(), TrainingMode::run, TrainingDifficulty::advanced, 12345,
           std::make_unique<training::ReplayAnswerSource>(training::ReplayAnswerSource::fromEvents(events)));
  for (int qso = 0; qso < 12; ++qso) workRunQso(answers.back().call, answers.back().exchange);
  EXPECT_EQ(answers, recorded);
  EXPECT_EQ(exhaustedReason, "replay_completed");
  EXPECT_EQ(rows().size(), 12U);
  stopRun();
}

// Enter a moment before STOP: the machine has entered the end of the QSO, so its row is kept.
TEST_F(RobotOperatorTest, AQsoFinishedJustBeforeTheStopIsStored) {
  startRun(contest_type::cqWpxDefinition(), TrainingMode::run, TrainingDifficulty::beginner, 3);
  const auto caller = answers.back();
  ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitCall); }));
  input.hisCall = caller.call;
  keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitMyExchange); }));
  input.exchange = caller.exchange;
  // Every worker is kept busy, so the closing audio is still loading when the run stops.
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  for (std::size_t i = 0; i < platform::workerPool().threadCount(); ++i) {
    platform::workerPool().submit([released] { released.wait(); });
  }
  keyboard.tap(LogicalKey::enter);
  loop.runUntilIdle();
  ASSERT_EQ(state(), QsoStateKind::qsoEnd);
  session->stop();
  release.set_value();
  stopRun();
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0].callsign, caller.call);
  EXPECT_EQ(answers.size(), 1U);
}

// F5 with a call one character off: the caller repeats his call; ";" then sends the report as Enter would,
// without filling in the RST.
TEST_F(RobotOperatorTest, SemicolonAfterTheCallerRepeatedHisCallSendsTheReport) {
  startRun(contest_type::cqWpxDefinition(), TrainingMode::run, TrainingDifficulty::beginner, 21);
  const auto caller = answers.back();
  ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitCall); }));
  input.hisCall = oneOff(caller.call);
  keyboard.tap(LogicalKey::f5);
  ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::heRepeatCorrectCallAnswer); }));
  input.hisCall = caller.call;
  keyboard.tap(LogicalKey::semicolon);
  ASSERT_TRUE(waitUntil([&] { return ready(QsoStateKind::waitingSubmitMyExchange); }));
  EXPECT_EQ(rstFillCount, 0);
  input.exchange = caller.exchange;
  keyboard.tap(LogicalKey::enter);
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(rows().front().callsign, caller.call);
  stopRun();
}

// A command waiting for silence when the run stops and is destroyed wakes into nothing: no event, no
// audio, nothing of the run reached (the sanitizer build checks the last).
TEST_F(RobotOperatorTest, ACommandWaitingForSilenceDiesWithItsRun) {
  startRun(contest_type::cqWpxDefinition(), TrainingMode::run, TrainingDifficulty::beginner, 8);
  ASSERT_TRUE(waitUntil([&] { return !player.isIdle(); }));
  input.hisCall = answers.back().call;
  keyboard.tap(LogicalKey::f5);
  settle();
  ASSERT_FALSE(player.isIdle());
  session->stop();
  session.reset();
  timer.stop();
  const std::size_t segments = engine.segments.size();
  EXPECT_FALSE(waitUntil([&] { return engine.segments.size() > segments; }, 30s));
  EXPECT_EQ(logged.count("event=SubmitCall"), 0U);
}

}  // namespace
}  // namespace voxtrel::contest_run
