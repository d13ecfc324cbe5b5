// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "callsign/check_partial.h"
#include "contest_run/shared/contest_data_manager.h"
#include "contest_run/run/contest_running_manager.h"
#include "contest_run/run/run_record.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_type/contest_type.h"
#include "async/broadcast.h"
#include "platform/keyboard_hook.h"
#include "async/pending_count.h"
#include "async/subscription_set.h"
#include "async/task.h"
#include "training/start_request.h"
#include "training/training_profile.h"
#include "training/training_run_event.h"
#include "training/training_run_metadata.h"
#include "training/training_run_review.h"

namespace voxtrel::contest_run {

// The practice run as a whole, for the application's lifetime: starts a run (its identity and seeds, where
// its callers come from, the contest type, the player and the timer, the running session), records every
// caller served, stops the run for any of its reasons, and afterwards writes the run's event log and its
// review. The screens follow it through the channels below, and reach it only through its commands.
class ContestManager {
 public:
  static constexpr const char* kStopped = "stopped";
  static constexpr const char* kDurationElapsed = "duration_elapsed";

  ContestManager(ContestDataManager& data, platform::KeyboardHook& keyboard);
  ContestManager(const ContestManager&) = delete;
  ContestManager& operator=(const ContestManager&) = delete;
  ~ContestManager();

  // Starts the run `request` asks for, the rest of what it reads (its length, the station, the seed locks)
  // from the settings. Does nothing while a run is starting or running.
  [[nodiscard]] async::Task<void> startContest(training::StartRequest request);
  // Stops the running run; nothing when none runs.
  void stopContest(const std::string& reason = kStopped);

  // Hearing a caller of a finished run again.
  enum class HearAgainOutcome { playing, stopped, notRecorded, runGoing };
  // Plays the first transmission of the caller logged with the true call `trueCall` about `elapsedSeconds`
  // into the finished run `run`, exactly as it was heard: rendered again from the run's seeds and what its
  // event log recorded of the transmission. Runs recorded before that was kept give `notRecorded`; a run
  // going gives `runGoing`; another replay, a stop or a start meanwhile gives `stopped`.
  [[nodiscard]] async::Task<HearAgainOutcome> hearAgain(training::TrainingRunMetadata run, std::string trueCall,
                                                        std::int64_t elapsedSeconds);
  // Silences what `hearAgain` plays.
  void stopHearingAgain();
  // A caller played again and not yet silenced.
  [[nodiscard]] bool isPlayingAgain() const { return _playingAgain; }

  // What the run button asks: true from the end of a start to its stop.
  [[nodiscard]] bool isContestRunning() const { return _phase == Phase::running; }
  [[nodiscard]] bool isContestStarting() const { return _phase == Phase::starting; }

  [[nodiscard]] const std::string& currentRunId() const { return _currentRunId; }
  // The session of the current or last run; replaced when the next run starts.
  [[nodiscard]] ContestRunningManager* runningManager() const { return _runningManager.get(); }
  [[nodiscard]] const std::optional<training::TrainingRunMetadata>& metadata() const { return _metadata; }
  [[nodiscard]] const std::shared_ptr<const contest_type::ContestType>& contestType() const { return _contestType; }
  // The callers served in the current run, in order; none once it stops.
  [[nodiscard]] const std::vector<training::TrainingRunEvent>& events() const;
  // "live", "seed-replay" or "recorded-replay".
  [[nodiscard]] const std::string& answerSource() const { return _answerSource; }
  [[nodiscard]] ContestTimer& contestTimer() { return _contestTimer; }
  // The next run replays a recorded run's waits on the world: they end when that run's did.
  // The next run is given the operator's `inputs` of a recorded one, and with its `marks`, its waits end when
  // they did there, all in the order they came.
  void replayTimings(std::optional<std::vector<RunTimeline::Mark>> marks, std::vector<OperatorInput> inputs = {}) {
    _replayedTimings = std::move(marks);
    _replayedInputs = std::move(inputs);
  }
  // The current run's timeline, none before the first run.
  [[nodiscard]] RunTimeline* timeline() { return _timeline.get(); }

  [[nodiscard]] async::Broadcast<std::string>& contestRunIdStream() { return _contestRunIdStream; }
  [[nodiscard]] async::Broadcast<bool>& isContestRunningStream() { return _isContestRunningStream; }
  [[nodiscard]] async::Broadcast<std::shared_ptr<const contest_type::ContestType>>& contestTypeStream() {
    return _contestTypeStream;
  }
  [[nodiscard]] async::Broadcast<training::TrainingRunReview>& reviewStream() { return _reviewStream; }
  // The check list of the current run when it is assisted (null otherwise), as it starts, before it is
  // running; null again when it stops.
  [[nodiscard]] async::Broadcast<std::shared_ptr<const callsign::CheckPartial>>& checkListStream() {
    return _checkListStream;
  }
  // The check list of the current run when it is assisted; null otherwise and between runs.
  [[nodiscard]] std::shared_ptr<const callsign::CheckPartial> checkList() const {
    return _phase == Phase::running && _runningManager ? _runningManager->checkList() : nullptr;
  }

  // The door from the screens into the run, for the application's lifetime: the current run's raw and
  // verified scores (each run's figures follow on the same channels), where its QSO stands, and the
  // operator's commands.
  [[nodiscard]] async::Broadcast<contest_type::ScoreData>& rawScoreStream() { return _rawScoreStream; }
  [[nodiscard]] async::Broadcast<contest_type::ScoreData>& verifiedScoreStream() { return _verifiedScoreStream; }
  // The current run's QSO rows, from the start of the run (none yet) and again after every change; kept
  // after the run stops, until the next one starts.
  [[nodiscard]] async::Broadcast<std::vector<db::QsoTableData>>& rowsStream() { return _rowsStream; }
  // The QSO machine's state of the current (or last) run; null before the first run.
  [[nodiscard]] SingleCallRunStatePtr currentState() const;
  // Each state the current run's QSO enters.
  [[nodiscard]] async::Broadcast<QsoStateKind>& qsoStateStream() { return _qsoStateStream; }
  // Sends a command as its function key would; nothing when no run is going.
  void sendOperationEvent(OperationEvent event);

  // The whole band (a run with `setting_whole_band`): the operator's radio and his band map, those of the
  // last run kept after it stops, until the next starts. Tuning and marking are the operator's inputs,
  // recorded; they do nothing outside a running band run.
  void tune(std::int64_t hz);
  void tuneBy(std::int64_t deltaHz);
  // The radio's frequency in hertz; none when the run is not on the whole band.
  [[nodiscard]] std::optional<std::int64_t> vfoHz() const;
  // Each frequency the radio is tuned to, and the first as the run starts.
  [[nodiscard]] async::Broadcast<std::int64_t>& vfoStream() { return _vfoStream; }
  // By frequency, lowest first; empty outside the whole band.
  [[nodiscard]] const std::vector<BandMapEntry>& bandMap() const;
  // The entries after each change, and none as a run starts.
  [[nodiscard]] async::Broadcast<std::vector<BandMapEntry>>& bandMapStream() { return _bandMapStream; }
  // Marks the station in the Call field at the radio's frequency (Alt+M); false when there is none to mark.
  bool markStation();
  // The next station of the band map above or below the radio (Ctrl+Up, Ctrl+Down); the screen tunes there.
  enum class TuneDirection { up, down };
  [[nodiscard]] std::optional<BandMapEntry> nextStation(TuneDirection direction) const;

  // Ends once the review and the event log of every stopped run are written (or have failed).
  [[nodiscard]] async::Task<void> whenSaved();

 private:
  enum class Phase { idle, starting, running };

  [[nodiscard]] async::Task<void> _start(async::LifeToken::Watch life, training::StartRequest request);
  // The difficulty's effects in the player, the operator's voice ready and the device playing.
  [[nodiscard]] async::Task<void> _prepareAudio(async::LifeToken::Watch life, training::AudioTrainingProfile profile);
  // A fresh record and timeline for run `runId` (a replay's held to the recorded run's ticks and segment
  // ends); gives the number of the player's segments before the run's first.
  [[nodiscard]] std::uint64_t _beginRecord(const std::string& runId);
  // Follows the run's clock, the player and its session: the timeline's ticks and segment ends, when its
  // callers are first heard, and its scores, rows and QSO states passed on to the screens' channels.
  void _followRun(const std::string& runId, std::uint64_t segmentsBefore);
  // The player without the run's effects and segment holds, stopped.
  void _silencePlayer();
  [[nodiscard]] async::Task<void> _saveReview(async::LifeToken::Watch life, async::PendingCount::Hold saving,
                                              training::TrainingRunMetadata metadata,
                                              std::shared_ptr<const contest_type::ContestType> contestType,
                                              std::string reason, std::vector<training::TrainingRunEvent> events,
                                              std::shared_ptr<const callsign::CheckPartial> checkList,
                                              std::optional<training::BandRunReview> bandRun);

  ContestDataManager& _data;
  platform::KeyboardHook& _keyboard;
  ContestTimer _contestTimer;
  async::LifeToken _life;
  Phase _phase = Phase::idle;
  std::string _currentRunId;
  std::unique_ptr<ContestRunningManager> _runningManager;
  // The waits on the world of the current or last run; the marks the next run is to replay, if any.
  std::unique_ptr<RunTimeline> _timeline;
  std::optional<std::vector<RunTimeline::Mark>> _replayedTimings;
  std::vector<OperatorInput> _replayedInputs;
  std::optional<training::TrainingRunMetadata> _metadata;
  std::shared_ptr<const contest_type::ContestType> _contestType;
  // The record of the current or last run; replaced as the next run's session is built.
  std::unique_ptr<RunRecord> _record;
  // Ends with each new replay of a caller, and with its stop.
  std::unique_ptr<async::LifeToken> _hearing = std::make_unique<async::LifeToken>();
  bool _playingAgain = false;
  std::string _answerSource = "live";
  // The reviews and event logs of stopped runs still being written.
  async::PendingCount _saves;
  // The QSO rows still on their way to the database; a review reads the rows only once they are in.
  async::PendingCount _qsoStores;

  async::Broadcast<std::string> _contestRunIdStream;
  async::Broadcast<bool> _isContestRunningStream;
  async::Broadcast<std::shared_ptr<const contest_type::ContestType>> _contestTypeStream;
  async::Broadcast<training::TrainingRunReview> _reviewStream;
  async::Broadcast<std::shared_ptr<const callsign::CheckPartial>> _checkListStream;
  async::Broadcast<contest_type::ScoreData> _rawScoreStream;
  async::Broadcast<contest_type::ScoreData> _verifiedScoreStream;
  async::Broadcast<std::vector<db::QsoTableData>> _rowsStream;
  async::Broadcast<QsoStateKind> _qsoStateStream;
  async::Broadcast<std::int64_t> _vfoStream;
  async::Broadcast<std::vector<BandMapEntry>> _bandMapStream;
  // The current run's scores and rows, passed on to the channels above, and when its callers are first
  // heard; replaced when the next run starts.
  async::SubscriptionSet _runFollowers;
  async::Subscription _runRows;
};

}  // namespace voxtrel::contest_run
