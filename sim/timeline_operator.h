// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "contest_run/shared/contest_input_handler.h"
#include "contest_run/run/contest_manager.h"
#include "contest_run/operator/key_event_handler.h"
#include "contest_run/shared/operator_input.h"
#include "platform/scripted_keyboard_hook.h"

namespace voxtrel::sim {

// The operator of a run file, in the robot's chair: each of his inputs at its millisecond of the run, with
// the fields as he had them, pressed on the key bound to it (or sent as its button sends it).
class TimelineOperator {
 public:
  TimelineOperator(contest_run::ContestManager& manager, contest_run::ContestInputHandler& input,
                   platform::ScriptedKeyboardHook& keyboard, contest_run::FunctionKeyMap functionKeys,
                   std::vector<contest_run::OperatorInput> inputs);

  // Once the run has started: every input is handed to the run's timeline, which gives each in its turn,
  // when it came in the recorded run (the manager must replay the same inputs' timings).
  void start();

 private:
  void _give(const contest_run::OperatorInput& input);

  contest_run::ContestManager& _manager;
  contest_run::ContestInputHandler& _input;
  platform::ScriptedKeyboardHook& _keyboard;
  contest_run::FunctionKeyMap _functionKeys;
  std::vector<contest_run::OperatorInput> _inputs;
};

}  // namespace voxtrel::sim
