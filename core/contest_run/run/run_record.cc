// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/run_record.h"

#include <algorithm>
#include <chrono>

#include "async/main_loop.h"
#include "logging/log.h"
#include "training/assisted_result.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {
namespace {

constexpr const char* kCategory = "contest";

logging::LogValue::List textList(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

}  // namespace

RunRecord::RunRecord(const ContestTimer& timer, std::string runId, std::string answerSource)
    : _timer(timer), _runId(std::move(runId)), _answerSource(std::move(answerSource)) {}

std::int64_t RunRecord::_elapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(_timer.elapsed()).count();
}

// The closing gate for the events built below. Answers, inputs and marks don't pass through here
// and test `_closed` themselves.
void RunRecord::_addOther(training::TrainingRunEvent event) {
  if (!_closed) _otherEvents.add(std::move(event));
}

void RunRecord::answerServed(const training::ContestAnswer& answer) {
  if (_closed) return;
  const std::int64_t elapsedMs = _elapsedMs();
  logging::log().info("Answer served", "contest.answer",
                      {{"runId", _runId},
                       {"questionIndex", _answers.size() + 1},
                       {"answerSource", _answerSource},
                       {"elapsedMs", elapsedMs},
                       {"call", answer.call},
                       {"exchange", answer.exchange},
                       {"pileupCallsigns", textList(answer.pileupCallsigns)}});
  // `heard` and `heardAtMs` are still unset here: `callerQueued` and `airStarted` fill them in
  // once his transmission is queued and starts playing. The mode is kept with each answer.
  _answers.push_back({.elapsedMs = elapsedMs,
                      .type = "answer",
                      .callsign = answer.call,
                      .exchange = answer.exchange,
                      .pileupCallsigns = answer.pileupCallsigns,
                      .modeId = std::string(training::id(answer.mode))});
}

// Attaches a queued transmission to the caller served last, so it must follow his `answerServed`.
// Only the first one that is his counts: once `heard` is set, later ones return at once.
void RunRecord::callerQueued(std::uint64_t segment, const training::HeardTransmission& heard) {
  if (_closed || _answers.empty() || _answers.back().heard) return;
  training::TrainingRunEvent& event = _answers.back();
  // Only his own: a station's closing words queued after he was served are not his transmission.
  const bool his =
      heard.speaker == event.callsign ||
      (heard.isPileup && std::ranges::any_of(heard.parts, [&](const auto& p) { return p.text == event.callsign; }));
  // He counts as heard when he is the speaker, or when one part of a pile-up is exactly his call.
  if (!his) return;
  event.heard = heard;
  // A segment queued while nothing plays has started already.
  if (_lastAirStart.number == segment) {
    // The start was reported before the queueing, so its time is taken from what `airStarted`
    // remembered; no second report is waited for.
    event.heardAtMs = _lastAirStart.atMs;
  } else {
    // Kept as an index, because a pointer into `_answers` would dangle when the vector grows. A
    // newer caller replaces one still waiting, whose `heardAtMs` then stays unset.
    _awaitedCaller = {_answers.size() - 1, segment};
  }
}

void RunRecord::airStarted(const audio::AudioPlayer::SegmentStart& start) {
  if (_closed) return;
  // Remembered even when nobody is waiting, since `callerQueued` may name this segment only
  // afterwards. The time is that of the start itself, not of this report.
  _lastAirStart = {start.number, _timer.runTimeAt(start.at).count()};
  // Other segments start in between, so only the exact number ends the wait.
  if (!_awaitedCaller || _awaitedCaller->second != start.number) return;
  _answers.at(_awaitedCaller->first).heardAtMs = _lastAirStart.atMs;
  _awaitedCaller.reset();
}

// Carries two times: `elapsedMs` is when the report came and places the event in the log,
// `heardAtMs` is the caller's own figure for when it was heard.
void RunRecord::qrmHeard(const std::string& call, std::int64_t heardAtMs) {
  _addOther({.elapsedMs = _elapsedMs(), .type = "qrm", .callsign = call, .heardAtMs = heardAtMs});
}

void RunRecord::queried(const std::string& partial) {
  _addOther({.elapsedMs = _elapsedMs(), .type = "query", .callsign = partial});
}

void RunRecord::companionWorked(const std::string& call) {
  _addOther({.elapsedMs = _elapsedMs(), .type = "companion", .callsign = call});
}

void RunRecord::happened(const BandHappening& happening) {
  _addOther({.elapsedMs = _elapsedMs(),
             .type = std::string(id(happening.behaviour)),
             .callsign = happening.call,
             .exchange = happening.detail});
}

void RunRecord::preFilled(const std::string& call, const std::string& exchange) {
  _addOther({.elapsedMs = _elapsedMs(), .type = training::kPreFilledEvent, .callsign = call, .exchange = exchange});
}

// Timed by the happening's own second, not by the clock now: second 75 becomes 75000 ms. The sort
// in `takeEventLog` puts it in its place even if it was reported later.
void RunRecord::runnerHappened(const RunnerHappening& happening) {
  _addOther({.elapsedMs = happening.atSecond * 1000,
             .type = std::string(kRunnerEvent),
             .callsign = happening.call,
             .command = std::string(name(happening.kind)),
             .hz = happening.hz});
}

// The event has no fields of its own for a pick, so the runner goes into `callsign`, the answered
// one into `exchange`, all who called into `pileupCallsigns` and the outcome into `command`.
void RunRecord::picked(const PickHappening& pick) {
  std::vector<std::string> calling;
  for (const auto& caller : pick.calling) calling.push_back(caller.call);
  _addOther({.elapsedMs = _elapsedMs(),
             .type = std::string(kPickEvent),
             .callsign = pick.runner,
             .exchange = pick.answered,
             .pileupCallsigns = std::move(calling),
             .command = std::string(name(pick.outcome))});
}

void RunRecord::operatorInput(const OperatorInput& input) {
  if (!_closed) _otherEvents.addInput(input);
}

void RunRecord::marked(const RunTimeline::Mark& mark) {
  if (!_closed) _otherEvents.addMark(mark);
}

// Closes the record before emptying it, so nothing reported afterwards can start a new log. The
// waiting caller is dropped too, as his index points into the list moved out here. A second call
// returns an empty log.
std::vector<training::TrainingRunEvent> RunRecord::takeEventLog() {
  _closed = true;
  _awaitedCaller.reset();
  std::vector<training::TrainingRunEvent> log = std::exchange(_answers, {});
  _otherEvents.appendTo(log);
  _otherEvents.clear();
  // The answers stand before all the others until this sort. It must be stable: at an equal time
  // answers stay ahead and the rest keep their arrival order, so an answer and a query both at
  // 5000 ms remain answer, then query.
  std::stable_sort(log.begin(), log.end(), [](const auto& a, const auto& b) { return a.elapsedMs < b.elapsedMs; });
  return log;
}

// The run id and events are taken by value because the coroutine goes on using them after it
// suspends. `saving` is never read: holding it in the coroutine's frame keeps the save counted as
// pending. The database is only referenced and must outlive the task.
async::Task<void> RunRecord::persist(db::AppDatabase& database, [[maybe_unused]] async::PendingCount::Hold saving,
                                     std::string runId, std::vector<training::TrainingRunEvent> events) {
  if (events.empty()) co_return;
  // Read once, so all rows of a run share one creation time; `elapsedMs` is what tells them apart
  // in time.
  const std::int64_t createdAtUtc =
      std::chrono::duration_cast<std::chrono::milliseconds>(async::mainLoop().wallNow().time_since_epoch()).count();
  std::vector<db::EventLogTableData> rows;
  rows.reserve(events.size());
  for (const auto& event : events) {
    rows.push_back({.runId = runId,
                    .elapsedMs = event.elapsedMs,
                    .eventType = event.type,
                    .payload = event.encode(),
                    .createdAtUtc = createdAtUtc});
  }
  try {
    co_await database.insertEvents(std::move(rows));
  } catch (const std::exception& error) {
    // The error ends here, so whoever awaits the task sees it finish normally even when nothing
    // was stored.
    logging::log().error("failed to persist training event log", kCategory, error, {{"runId", runId}});
  }
}

// Decodes the stored payloads in the order the database returns them. With `skipped` the result
// can be shorter than the rows. Only format errors are handled here; a failing query reaches the
// caller under either choice.
async::Task<std::vector<training::TrainingRunEvent>> RunRecord::load(db::AppDatabase& database, std::string runId,
                                                                     Unreadable unreadable) {
  const std::vector<db::EventLogTableData> rows = co_await database.eventsOfRun(runId);
  std::vector<training::TrainingRunEvent> events;
  events.reserve(rows.size());
  for (const auto& row : rows) {
    try {
      events.push_back(training::TrainingRunEvent::decode(row.payload));
    } catch (const training::RecordFormatError& error) {
      if (unreadable == Unreadable::failsAll) throw;
      logging::log().warn("event unreadable, skipped", kCategory,
                          {.error = error, .fields = {{"runId", runId}, {"eventId", row.id}}});
    }
  }
  co_return events;
}

}  // namespace voxtrel::contest_run
