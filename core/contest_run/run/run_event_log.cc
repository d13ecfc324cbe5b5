// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/run_event_log.h"

#include <cstddef>
#include <string>
#include <utility>

namespace voxtrel::contest_run {

training::TrainingRunEvent inputEvent(const OperatorInput& input) {
  return {.elapsedMs = input.atMs,
          .runSecond = input.second,
          .type = std::string(OperatorInput::kEventType),
          .callsign = input.call,
          .exchange = input.exchange,
          .command = input.command,
          .hz = input.hz};
}

// The mark's kind becomes the event's `command` as a name, and its number is widened to the
// event's integer type; callsign and exchange stay unset.
training::TrainingRunEvent markEvent(const RunTimeline::Mark& mark) {
  return {.elapsedMs = mark.atMs,
          .runSecond = mark.second,
          .type = std::string(RunTimeline::kEventType),
          .command = std::string(RunTimeline::name(mark.kind)),
          .number = static_cast<std::int64_t>(mark.number)};
}

// Each add pushes one value and one kind, and the two must stay in step: `appendTo` finds an entry
// only by counting the kinds before it.
void RunEventLog::add(training::TrainingRunEvent event) {
  _events.push_back(std::move(event));
  _order.push_back(Kind::event);
}

void RunEventLog::addInput(OperatorInput input) {
  _inputs.push_back(std::move(input));
  _order.push_back(Kind::input);
}

void RunEventLog::addMark(const RunTimeline::Mark& mark) {
  _marks.push_back(mark);
  _order.push_back(Kind::mark);
}

void RunEventLog::clear() {
  // Given back, not kept for the next run: a long run's log is megabytes.
  std::vector<Kind>().swap(_order);
  // A vector's own clear() would keep its capacity. All four are emptied together, or `_order`
  // would count entries that are gone.
  std::vector<training::TrainingRunEvent>().swap(_events);
  std::vector<OperatorInput>().swap(_inputs);
  std::vector<RunTimeline::Mark>().swap(_marks);
}

// Walks the kinds with one index for each value vector. The order event, mark, event takes
// `_events[0]`, `_marks[0]`, `_events[1]`. The log itself is left as it was, so the caller clears
// it.
void RunEventLog::appendTo(std::vector<training::TrainingRunEvent>& log) const {
  log.reserve(log.size() + _order.size());
  std::size_t event = 0;
  std::size_t input = 0;
  std::size_t mark = 0;
  for (const Kind kind : _order) {
    switch (kind) {
      case Kind::event:
        log.push_back(_events[event++]);
        break;
      case Kind::input:
        log.push_back(inputEvent(_inputs[input++]));
        break;
      case Kind::mark:
        log.push_back(markEvent(_marks[mark++]));
        break;
    }
  }
}

}  // namespace voxtrel::contest_run
