// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/table_rows.h"
#include "training/assisted_result.h"
#include "training/band_run_review.h"
#include "training/training_run_event.h"
#include "training/caller_behaviour.h"
#include "training/training_run_metadata.h"

namespace voxtrel::training {

// The QSO rate, everywhere the program gives one: QSOs per hour over whole seconds; 0 for less than a
// second.
[[nodiscard]] double qsosPerHour(std::int64_t qsos, std::int64_t wholeSeconds);

// The summary of a finished run, kept in the session history.
struct TrainingRunReview {
  TrainingRunMetadata metadata;
  UtcTime endedAt;
  std::int64_t qsoCount = 0;
  std::int64_t correctCount = 0;
  std::int64_t callsignErrors = 0;
  std::int64_t exchangeErrors = 0;
  // The claimed score, over every QSO as logged.
  std::int64_t score = 0;
  // The score a log check gives; none for runs recorded before it was kept.
  std::optional<std::int64_t> checkedScore;
  std::int64_t duplicateCount = 0;
  std::string endReason = "stopped";
  // With lifelike callers: how often each of their behaviours came up, by its event type, and the QSOs
  // that waited for the operator's answer to a caller's question.
  std::map<std::string, std::int64_t> callerBehaviours;
  struct Waited {
    std::string call;
    CallerBehaviour question = CallerBehaviour::askedAgain;
    bool operator==(const Waited&) const = default;
  };
  std::vector<Waited> waited;
  // In an assisted run: what the check window and the pre-fills did to each QSO that teaches something, in
  // log order.
  std::vector<AssistedResult> assistedResults;
  // On the whole band: how search and pounce went, and the band map at the end; none for any other run.
  std::optional<BandRunReview> bandRun;

  // Counts the unique QSOs of `rows` and what was copied wrong; the run ended at `endedAt`, read from the
  // same clock as its start.
  [[nodiscard]] static TrainingRunReview fromQsos(std::string endReason, TrainingRunMetadata metadata,
                                                  const std::vector<db::QsoTableData>& rows, std::int64_t score,
                                                  std::int64_t checkedScore, UtcTime endedAt);

  // Counts what the lifelike callers did, from the run's events, and notes the QSOs that waited.
  void noteCallerBehaviours(const std::vector<TrainingRunEvent>& events);
  // Notes, of each logged QSO of `rows`, whether he took a busted call from the check window (`inCheckList`
  // holds it, not the true one), left a wrong pre-fill (the run's pre-filled events) in the log, or copied
  // right a call no list holds.
  void noteAssistedResults(const std::vector<db::QsoTableData>& rows, const std::vector<TrainingRunEvent>& events,
                           const std::function<bool(std::string_view call)>& inCheckList);

  [[nodiscard]] std::chrono::microseconds duration() const { return endedAt - metadata.startedAt; }
  // QSOs per hour over whole seconds; 0 for a run shorter than one second.
  [[nodiscard]] double qsosPerHour() const;

  // Compact JSON text: the metadata's keys (runId, contestId, contestName, modeId, difficultyId,
  // questionSeed, audioSeed, appVersion, startedAt), then endedAt, the counts, score, checkedScore,
  // duplicateCount and endReason, in that order; callerBehaviours, waited, assistedResults and bandRun
  // where there are any.
  [[nodiscard]] std::string encode() const;
  // Raises `RecordFormatError` for text that is not a review (see the history's reader).
  [[nodiscard]] static TrainingRunReview decode(std::string_view text);

  bool operator==(const TrainingRunReview&) const = default;
};

}  // namespace voxtrel::training
