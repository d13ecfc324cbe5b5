// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "audio/audio_player.h"
#include "contest_run/shared/contest_input_handler.h"
#include "contest_run/run/contest_manager.h"
#include "async/event_loop.h"
#include "platform/scripted_keyboard_hook.h"
#include "common/session_random.h"

namespace voxtrel::sim {

// How the robot operator works: how often he miscopies a character, how long he thinks before a key and
// how fast he types.
struct OperatorHabits {
  double copyErrors = 0.0;
  std::chrono::milliseconds reaction{400};
  double typingCps = 8.0;
  // Whether he asks when he knows he missed something: for the part of a call he is sure of in a pile-up,
  // "CALL?" or "NR?"; otherwise he sends what he copied. With lifelike callers he also sends B4 to a
  // station he has in his log already.
  bool asks = false;
};

// A robot in the operator's chair. When the caller has finished and the run waits for the operator, he
// copies what he heard (the caller the run served, miscopied now and then), takes his time to think and
// type, writes the field and presses Enter. He acts once on each state the run enters. Asking, he puts
// a question (at most two for each caller) instead, and copies the answer afresh. With lifelike callers
// he copies the station the QSO is with, answers what a caller asks (his call with <my>, the report with
// EXCH), takes a caller's correction of his call into the call field, and sends B4 to a station he worked
// already when he asks. In an assisted run he takes the call the check window offers for one it does not
// hold, and now and then logs a pre-filled exchange without listening. On the whole band he tunes up the
// band in steps, listens, calls each runner he has not worked, waits for his call to come back and logs.
class SimulatedOperator {
 public:
  // How often, in an assisted run, he logs a pre-filled exchange without listening.
  static constexpr double kTrustsPreFill = 0.3;

  SimulatedOperator(contest_run::ContestManager& manager, contest_run::ContestInputHandler& input,
                    platform::ScriptedKeyboardHook& keyboard, const audio::AudioPlayer& player, OperatorHabits habits,
                    std::int64_t seed);

  // Looks at the run after each step of time.
  void observe();

 private:
  [[nodiscard]] std::string _copy(const std::string& heard);
  // In an assisted run: the call the check window offers for a copied call it does not hold, and now and
  // then the pre-filled exchange instead of the copied one.
  [[nodiscard]] std::string _assisted(const std::string& copied, bool callWanted);
  // With lifelike callers: what he does in a state the band shapes; whether he acted.
  [[nodiscard]] bool _lifelike(const contest_run::SingleCallRunStatePtr& state);
  // On the whole band, listening: he calls the runner he is tuned to when he has not worked him (again,
  // up to his tries, while the runner comes back to others), else tunes up the band to the next; whether
  // he acted.
  [[nodiscard]] bool _onTheBand(const contest_run::SingleCallRunStatePtr& state);
  void _tuneToNextRunner();
  // A key pressed after his reaction, then listening again once it is out.
  void _tapAfterReaction(const contest_run::SingleCallRunStatePtr& state, platform::LogicalKey key);
  // His reaction, then `characters` typed at his pace.
  [[nodiscard]] std::chrono::milliseconds _thinkingAndTyping(std::size_t characters) const;
  // The question for what he missed of `truth`, typed as `copied`: the call field's text for a partial
  // query, or none for the function key alone.
  void _ask(const contest_run::SingleCallRunStatePtr& state, const std::string& truth, const std::string& copied,
            bool callWanted, std::size_t pileupSize);

  contest_run::ContestManager& _manager;
  contest_run::ContestInputHandler& _input;
  platform::ScriptedKeyboardHook& _keyboard;
  const audio::AudioPlayer& _player;
  OperatorHabits _habits;
  Pcg32 _random;
  contest_run::SingleCallRunStatePtr _handled;
  async::Timer _typing;
  // The questions put to the caller served now, by how many callers had been served.
  std::size_t _askedOf = 0;
  int _asked = 0;
  // The calls he has logged in this run, as he typed them: his dupe sheet.
  std::set<std::string> _logged;
  // On the whole band: how often he called the runner he is on, and which that is.
  std::string _calling;
  int _calls = 0;
};

}  // namespace voxtrel::sim
