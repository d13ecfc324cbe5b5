// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine.h"
#include "async/virtual_event_loop.h"
#include "contest_run/run/contest_running_manager.h"
#include "platform/file_asset_bundle.h"
#include "platform/scripted_keyboard_hook.h"
#include "support/fake_audio_engine.h"
#include "support/fake_directories.h"
#include "support/temp_dir.h"

namespace voxtrel::testing {

// A station worked by a robot: the engine as the program builds it, over the shipped voice clips through
// the real asset bundle, a real SQLite file and settings file in a temporary folder, an audio engine that
// plays each segment for its true length in virtual time, and keys pressed through the window-wide hook. The robot
// writes the fields as the input row would and learns each caller from the answers the run serves. Failures throw.
class RobotOperator {
 public:
  static constexpr const char* kStation = "DL1ABC";

  struct Run {
    const contest_type::ContestDefinition& contest;
    training::TrainingMode mode = training::TrainingMode::run;
    training::TrainingDifficulty difficulty = training::TrainingDifficulty::standard;
    std::int64_t seed = 0;
    std::unique_ptr<training::ReplayAnswerSource> replay;
    std::int64_t minutes = 60;
  };

  // `loop` must be the installed main loop for the robot's whole life.
  explicit RobotOperator(async::VirtualEventLoop& loop);
  RobotOperator(const RobotOperator&) = delete;
  RobotOperator& operator=(const RobotOperator&) = delete;
  ~RobotOperator();

  // A session of the robot's own, set up directly.
  void startRun(Run run);
  void stopRun();
  // A run through the contest manager, as the run button starts one: what it plays comes from `settings`.
  void startContest();

  // Where the QSO stands: in the robot's own session while it has one, else through the manager's door.
  [[nodiscard]] contest_run::SingleCallRunStatePtr currentState() const;
  // The caller the run serves now, and how many it has served.
  [[nodiscard]] training::ContestAnswer currentCaller() const;
  [[nodiscard]] std::size_t servedCount() const;

  // Everything due now, worker jobs included, so virtual time only moves on a quiet loop.
  void settle();
  // Moves virtual time from timer to timer until `done` holds; false after `limit` of virtual time.
  bool waitUntil(const std::function<bool()>& done, async::Duration limit = std::chrono::seconds(60));

  // One run-mode QSO: the call as the robot copies it, then the exchange, then the next caller.
  void workRunQso(const std::string& call, const std::string& exchange, const std::string& correctedCall = "");
  // The QSO with the caller the run serves now, copied right.
  void workCurrentCaller();

  [[nodiscard]] contest_run::QsoStateKind state() const { return currentState()->kind(); }
  [[nodiscard]] bool ready(contest_run::QsoStateKind kind) const { return state() == kind && player.isIdle(); }
  [[nodiscard]] std::vector<db::QsoTableData> rows();

  async::VirtualEventLoop& loop;
  TempDir folder;
  FakeDirectories directories{folder.path()};
  platform::FileAssetBundle assets{VOXTREL_ASSETS_DIR};
  FakeAudioEngine audioEngine;
  platform::ScriptedKeyboardHook keyboard;
  Engine engine{{.directories = directories, .assets = assets, .audioEngine = audioEngine, .keyboard = keyboard}};
  // The engine's services the tests reach for, by their short names.
  settings::AppSettings& settings;
  db::AppDatabase& database;
  dxcc::DxccManager& dxcc;
  audio::AudioLoader& audioLoader;
  audio::AudioPlayer& player;
  contest_run::ContestInputHandler& input;
  contest_run::ContestDataManager& data;
  contest_run::ContestManager& manager;
  // The clock of a session set up directly; a run of the manager has the manager's.
  contest_run::ContestTimer timer{[] {}};
  std::shared_ptr<const contest_type::ContestType> contestType;
  std::unique_ptr<contest_run::ContestRunningManager> session;
  std::string runId;
  std::vector<training::ContestAnswer> answers;
  // What the stations of the robot's own session said, transmission by transmission.
  std::vector<training::HeardTransmission> heard;
  std::optional<std::string> exhaustedReason;
  int rstFillCount = 0;
  contest_type::ScoreData lastRaw, lastVerified;

 private:
  // What the robot's own session reports: its callers and what they said.
  struct Recorder final : contest_run::RunRecorder {
    explicit Recorder(RobotOperator& of) : robot(of) {}
    void answerServed(const training::ContestAnswer& answer) override { robot.answers.push_back(answer); }
    void callerQueued(std::uint64_t, const training::HeardTransmission& said) override { robot.heard.push_back(said); }
    RobotOperator& robot;
  };

  int _runCount = 0;
  Recorder _recorder{*this};
  async::Subscription _rstFills, _raw, _verified;
};

}  // namespace voxtrel::testing
