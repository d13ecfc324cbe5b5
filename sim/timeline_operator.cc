// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline_operator.h"

namespace voxtrel::sim {

using contest_run::OperatorInput;
using platform::LogicalKey;

TimelineOperator::TimelineOperator(contest_run::ContestManager& manager, contest_run::ContestInputHandler& input,
                                   platform::ScriptedKeyboardHook& keyboard, contest_run::FunctionKeyMap functionKeys,
                                   std::vector<OperatorInput> inputs)
    : _manager(manager),
      _input(input),
      _keyboard(keyboard),
      _functionKeys(std::move(functionKeys)),
      _inputs(std::move(inputs)) {}

void TimelineOperator::start() {
  contest_run::RunTimeline* timeline = _manager.timeline();
  // With no timeline to hand them to, none of the inputs is given.
  if (timeline == nullptr) return;
  for (std::size_t at = 0; at < _inputs.size(); ++at) {
    // The callback keeps `this` and an index, not a copy of the input, so this object must outlive
    // the callbacks and `_inputs` must keep its order.
    timeline->giveInput(at, [this, at] {
      // Inputs due after a recorded stop, or after the run has ended by itself, do nothing.
      if (_manager.isContestRunning()) _give(_inputs[at]);
    });
  }
}

void TimelineOperator::_give(const OperatorInput& input) {
  // Both fields are replaced before the command is looked at, so a key tapped below finds this
  // input's text, and even a tune or an unknown command changes them.
  _input.hisCall = input.call;
  _input.exchange = input.exchange;
  if (input.command == OperatorInput::kStop) {
    _manager.stopContest();
    return;
  }
  if (input.command == OperatorInput::kTune) {
    if (input.hz) _manager.tune(*input.hz);
    return;
  }
  if (input.command == OperatorInput::kMark) {
    (void)_manager.markStation();
    return;
  }
  if (input.command == OperatorInput::kSpace) {
    _keyboard.tap(LogicalKey::space);
    return;
  }
  // A label that names no event ends here, with only the fields changed.
  const auto event = contest_run::operationEventLabelled(input.command);
  if (!event) return;
  if (const auto key = contest_run::keyOf(*event, _functionKeys)) {
    _keyboard.tap(*key, *key == LogicalKey::semicolon ? ';' : 0);
  } else {
    // A command given with its button, bound to no key.
    _manager.sendOperationEvent(*event);
  }
}

}  // namespace voxtrel::sim
