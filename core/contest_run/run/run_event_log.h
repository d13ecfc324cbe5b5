// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "contest_run/shared/operator_input.h"
#include "contest_run/shared/run_timeline.h"
#include "training/training_run_event.h"

namespace voxtrel::contest_run {

// What a run logs besides the callers it serves, in the order it came: the other stations and the
// callers' doings as events, the operator's inputs and the timeline's marks. Marks come with every second
// and every wait and inputs with every key, tens of them for each QSO, so they are kept as what they are
// and become events only when the log is written: a two-hour run keeps kilobytes per QSO.
class RunEventLog {
 public:
  void add(training::TrainingRunEvent event);
  void addInput(OperatorInput input);
  void addMark(const RunTimeline::Mark& mark);
  void clear();

  // The events without the inputs and the marks.
  [[nodiscard]] const std::vector<training::TrainingRunEvent>& events() const { return _events; }
  // Every entry as an event, in the order they came, after `log`'s own.
  void appendTo(std::vector<training::TrainingRunEvent>& log) const;

 private:
  enum class Kind : std::uint8_t { event, input, mark };

  // Each entry's kind, in the order they came.
  std::vector<Kind> _order;
  std::vector<training::TrainingRunEvent> _events;
  std::vector<OperatorInput> _inputs;
  std::vector<RunTimeline::Mark> _marks;
};

// An operator's input and a timeline mark as their events in the run's event log.
[[nodiscard]] training::TrainingRunEvent inputEvent(const OperatorInput& input);
[[nodiscard]] training::TrainingRunEvent markEvent(const RunTimeline::Mark& mark);

}  // namespace voxtrel::contest_run
