// SPDX-License-Identifier: GPL-3.0-or-later
#include "robot_operator.h"

#include <stdexcept>

#include "settings/next_run.h"
#include "support/run_task.h"
#include "training/training_profile.h"

namespace voxtrel::testing {
namespace {
using namespace std::chrono_literals;
using contest_run::QsoStateKind;
using platform::LogicalKey;

// Plays an operator against the engine on virtual time: it starts a run, waits for the QSO to
// reach a state, fills the input fields and presses Enter. startRun builds a session the robot
// owns, while startContest goes through the manager, and the lookups choose between the two by
// whether session is set. The waits settle the loop before they test their condition or move time
// on. An expectation that does not hold throws through require.
void require(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("robot operator: " + what);
}

}  // namespace

// The comma expression runs openPreferences() before settings() is asked for, and before the other
// engine references are taken, since settings is declared first among them.
RobotOperator::RobotOperator(async::VirtualEventLoop& virtualLoop)
    : loop(virtualLoop),
      settings((engine.openPreferences(), engine.settings())),
      database(engine.database()),
      dxcc(engine.dxcc()),
      audioLoader(engine.audioLoader()),
      player(engine.player()),
      input(engine.inputHandler()),
      data(engine.dataManager()),
      manager(engine.contestManager()) {
  audioEngine.playsInRealLength = true;
  settings.setStationCallsign(kStation);
  runTask(loop, dxcc.loadDxcc());
  runTask(loop, engine.callsigns().loadCallsigns());
  _rstFills = input.inputControlStream().listen([this](contest_run::InputControl code) {
    if (code == contest_run::InputControl::rstFilled) ++rstFillCount;
  });
}

RobotOperator::~RobotOperator() {
  session.reset();
  player.stopPlay();
  timer.stop();
  // Steps of the run asleep on a timer wake, find the run gone and end, so no task is left suspended.
  try {
    // Runs what is due, fires the timers of the next second, then runs what those woke. settle()
    // can throw, and an exception leaving a destructor would end the process.
    settle();
    loop.advance(1s);
    settle();
  } catch (const std::exception&) {
    // A worker that never finished has already failed the run that left it.
  }
}

void RobotOperator::startRun(Run run) {
  // Gives run-1, run-2 and so on, which lets rows() tell one run's QSOs from another's.
  runId = "run-" + std::to_string(++_runCount);
  answers.clear();
  heard.clear();
  // A reason left from the run before would end the last wait of workRunQso at once.
  exhaustedReason.reset();
  contestType = run.contest.buildContestType(dxcc, kStation, {});
  player.setTrainingProfile(std::make_unique<training::AudioTrainingEffects>(
      training::AudioTrainingProfile::fromDifficulty(run.seed, run.difficulty, 1.0)));
  runTask(loop, player.startPlay());
  input.clear();
  timer.start(run.minutes);
  contest_run::ContestRunningManager::Setup setup{
      .runId = runId,
      .contestType = contestType,
      .choices = {.modeId = std::string(training::id(run.mode)),
                  .difficultyId = std::string(training::id(run.difficulty))},
      .questionSeed = run.seed,
      .replay = std::move(run.replay),
      .onExhausted = [this](const std::string& reason) { exhaustedReason = reason; },
      .recorder = &_recorder};
  session = std::make_unique<contest_run::ContestRunningManager>(std::move(setup), data, timer, keyboard);
  // The score streams belong to the session, so each run has to subscribe again.
  _raw = session->scoreManager().rawScoreStream().listen([this](const contest_type::ScoreData& s) { lastRaw = s; });
  _verified = session->scoreManager().verifiedScoreStream().listen(
      [this](const contest_type::ScoreData& s) { lastVerified = s; });
}

// Call this on a robot without a session of its own: stopRun keeps the session, and the lookups
// prefer it to the manager.
void RobotOperator::startContest() { runTask(loop, manager.startContest(settings::takeNextRun(settings))); }

contest_run::SingleCallRunStatePtr RobotOperator::currentState() const {
  if (session) return session->currentState();
  auto state = manager.currentState();
  require(state != nullptr, "no run has started");
  return state;
}

training::ContestAnswer RobotOperator::currentCaller() const {
  if (session) {
    require(!answers.empty(), "no caller served");
    return answers.back();
  }
  require(!manager.events().empty(), "no caller served");
  const training::TrainingRunEvent& event = manager.events().back();
  return {.call = event.callsign,
          .exchange = event.exchange,
          .pileupCallsigns = event.pileupCallsigns,
          .mode = training::trainingModeFromId(event.modeId)};
}

std::size_t RobotOperator::servedCount() const { return session ? answers.size() : manager.events().size(); }

void RobotOperator::stopRun() {
  session->stop();
  timer.stop();
  player.stopPlay();
  settle();
}

void RobotOperator::settle() { require(loop.runUntilQuiet(), "worker jobs never finished"); }

bool RobotOperator::waitUntil(const std::function<bool()>& done, async::Duration limit) {
  const auto until = loop.monotonicNow() + limit;
  settle();
  while (!done()) {
    // The limit is checked before each jump, so the last jump may pass it. With a limit of 60 s
    // and timers at 59 s and 70 s, time moves to 70 s and done is tried once more before the wait
    // gives up. It also gives up when no timer is left.
    if (loop.monotonicNow() >= until || !loop.advanceToNextTimer()) return false;
    settle();
  }
  return true;
}

void RobotOperator::workRunQso(const std::string& call, const std::string& exchange, const std::string& correctedCall) {
  // A run of the manager may end in the middle of the QSO, when its time is up.
  const auto ended = [this] { return !session && !manager.isContestRunning(); };
  require(waitUntil([&] { return ended() || ready(QsoStateKind::waitingSubmitCall); }),
          "no caller waited for his call to be copied (" + currentCaller().call + ")");
  if (ended()) return;
  // Taken before the call is sent: if 3 callers were served by now, the last wait ends when the
  // count reaches 4.
  const std::size_t served = servedCount();
  input.hisCall = call;
  keyboard.tap(LogicalKey::enter);
  require(waitUntil([&] { return ended() || ready(QsoStateKind::waitingSubmitMyExchange); }),
          call + " never sent his exchange");
  if (ended()) return;
  // The first copy has been sent and answered by now, so the correction is what the field holds
  // when the exchange is submitted.
  if (!correctedCall.empty()) input.hisCall = correctedCall;
  input.exchange = exchange;
  keyboard.tap(LogicalKey::enter);
  // An exhausted run serves no further caller, so its reason ends the wait too.
  require(waitUntil([&] { return ended() || servedCount() > served || exhaustedReason.has_value(); }),
          "no caller came after " + call);
}

void RobotOperator::workCurrentCaller() {
  const training::ContestAnswer caller = currentCaller();
  workRunQso(caller.call, caller.exchange);
}

// Looks up runId, which startRun sets and startContest leaves as it was.
std::vector<db::QsoTableData> RobotOperator::rows() { return runTask(loop, database.qsosOfRun(runId)); }

}  // namespace voxtrel::testing
