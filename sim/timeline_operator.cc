/*
 * Replays recorded inputs against a running contest by putting them on the main loop's timers.
 * Starting sets one timer for each distinct millisecond; when it fires, the inputs of that moment
 * are given in their recorded order, each filling the fields before its command is sent. The
 * inputs must be sorted by time, since only neighbours are compared.
 */
#include "timeline_operator.h"

#include <algorithm>

#include "async/main_loop.h"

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
  const auto now = _manager.contestTimer().runTimeNow();
  for (std::size_t at = 0; at < _inputs.size(); ++at) {
    // Inputs at 500, 500 and 720 ms get two timers, for indexes 0 and 2; the first gives both
    // inputs at 500.
    if (at > 0 && _inputs[at].atMs == _inputs[at - 1].atMs) continue;
    const auto due = std::chrono::milliseconds(_inputs[at].atMs);
    // An input whose time has already passed is given at once, as a negative delay is raised to
    // zero.
    _timers.push_back(
        async::mainLoop().startTimer(std::max(due - now, std::chrono::milliseconds(0)), [this, at] { _giveFrom(at); }));
  }
}

void TimelineOperator::_giveFrom(std::size_t first) {
  const std::int64_t ms = _inputs[first].atMs;
  for (std::size_t at = first; at < _inputs.size() && _inputs[at].atMs == ms; ++at) {
    // Checked before each input, because the one before it may have stopped the run.
    if (!_manager.isContestRunning()) return;
    if (_manager.contestTimer().elapsed().count() < _inputs[at].second) {
      // Created now, it fires after the tick due at this same millisecond.
      _timers.push_back(async::mainLoop().startTimer(std::chrono::milliseconds(0), [this, at] { _giveFrom(at); }));
      return;
    }
    _give(_inputs[at]);
  }
}

void TimelineOperator::_give(const OperatorInput& input) {
  _input.hisCall = input.call;
  _input.exchange = input.exchange;
  if (input.command == OperatorInput::kStop) {
    _manager.stopContest();
    return;
  }
  if (input.command == OperatorInput::kSpace) {
    _keyboard.tap(LogicalKey::space);
    return;
  }
  const auto event = contest_run::operationEventLabelled(input.command);
  // An unknown command still leaves its text in the fields but sends nothing.
  if (!event) return;
  if (const auto key = contest_run::keyOf(*event, _functionKeys)) {
    _keyboard.tap(*key, *key == LogicalKey::semicolon ? ';' : 0);
  } else {
    // A command given with its button, bound to no key.
    _manager.sendOperationEvent(*event);
  }
}

}  // namespace voxtrel::sim
