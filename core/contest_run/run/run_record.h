// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "async/pending_count.h"
#include "async/task.h"
#include "audio/audio_player.h"
#include "contest_run/run/run_event_log.h"
#include "contest_run/shared/contest_timer.h"
#include "contest_run/shared/run_recorder.h"
#include "contest_run/shared/run_timeline.h"
#include "db/app_database.h"
#include "training/training_run_event.h"

namespace voxtrel::contest_run {

// The record of one run: the callers served (with what each said and when he was first heard), the other
// stations heard, what the callers did, the operator's inputs and the marks of the run's waits, all at the
// run clock's millisecond. Its event log is what a replay and a run file are made from. Once taken, the
// record is closed: a late report of a stopped run's session adds nothing.
class RunRecord final : public RunRecorder {
 public:
  RunRecord(const ContestTimer& timer, std::string runId, std::string answerSource);

  void answerServed(const training::ContestAnswer& answer) override;
  void callerQueued(std::uint64_t segment, const training::HeardTransmission& heard) override;
  void qrmHeard(const std::string& call, std::int64_t heardAtMs) override;
  void queried(const std::string& partial) override;
  void companionWorked(const std::string& call) override;
  void happened(const BandHappening& happening) override;
  void preFilled(const std::string& call, const std::string& exchange) override;
  void operatorInput(const OperatorInput& input) override;
  void runnerHappened(const RunnerHappening& happening) override;
  void picked(const PickHappening& pick) override;

  // A mark of the run's timeline.
  void marked(const RunTimeline::Mark& mark);
  // A segment from the air that started playing: the time the caller waiting for it was first heard.
  void airStarted(const audio::AudioPlayer::SegmentStart& start);

  // The callers served so far, in order.
  [[nodiscard]] const std::vector<training::TrainingRunEvent>& answers() const { return _answers; }
  // What the review reads of the run: everything but the callers, the operator's inputs and the marks.
  [[nodiscard]] const std::vector<training::TrainingRunEvent>& otherEvents() const { return _otherEvents.events(); }
  // The whole event log in the order it happened (the callers keep theirs, which a replay follows), and
  // closes the record.
  [[nodiscard]] std::vector<training::TrainingRunEvent> takeEventLog();

  // Writes `events` as the event log of run `runId`; a failure is logged, the run's QSOs are not touched.
  [[nodiscard]] static async::Task<void> persist(db::AppDatabase& database, async::PendingCount::Hold saving,
                                                 std::string runId, std::vector<training::TrainingRunEvent> events);
  // What skips a stored event that cannot be read: a replay needs every caller, or it is not the run it
  // replays.
  enum class Unreadable { failsAll, skipped };
  // The event log of run `runId` as it was stored.
  [[nodiscard]] static async::Task<std::vector<training::TrainingRunEvent>> load(db::AppDatabase& database,
                                                                                 std::string runId,
                                                                                 Unreadable unreadable);

 private:
  [[nodiscard]] std::int64_t _elapsedMs() const;
  void _addOther(training::TrainingRunEvent event);

  const ContestTimer& _timer;
  const std::string _runId;
  const std::string _answerSource;
  bool _closed = false;
  std::vector<training::TrainingRunEvent> _answers;
  RunEventLog _otherEvents;
  // The caller's first transmission waiting to be heard (its event's index and the player's segment), and
  // the last segment from the air that started, whichever of the two is known first.
  struct AirSegment {
    std::uint64_t number = 0;
    std::int64_t atMs = 0;
  };
  std::optional<std::pair<std::size_t, std::uint64_t>> _awaitedCaller;
  AirSegment _lastAirStart;
};

}  // namespace voxtrel::contest_run
