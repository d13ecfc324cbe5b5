// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_operator.h"

#include <cctype>
#include <cstdlib>

#include "async/main_loop.h"
#include "common/text_parsing.h"
#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/qso_machines/single_call_run_state.h"

namespace voxtrel::sim {
namespace {

// The pre-fill `filled` with each empty place (parted by single blanks) given the value `copied` has there.
std::string withEmptyPlacesFilled(const std::string& filled, const std::string& copied) {
  const auto words = splitWords(copied);
  std::string text;
  std::size_t at = 0;
  for (const auto place : splitText(filled, ' ')) {
    const bool typed = place.empty() && at < words.size();
    text += std::string(at == 0 ? "" : " ") + std::string(typed ? words[at] : place);
    ++at;
  }
  return text;
}

using contest_run::QsoStateKind;

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr int kMostQuestions = 2;
// How long the question takes to go out before he listens for the answer.
constexpr std::chrono::milliseconds kQuestionOut{300};
// On the whole band: how far he tunes at a time, how often he calls a runner who comes back to others
// before he moves on, and how long he listens before he calls again.
constexpr std::int64_t kTuningStepHz = 1'000;
constexpr int kMostCallsEach = 4;
constexpr std::chrono::milliseconds kListensAgain{2'500};

// The longest stretch of `copied` that is right, or empty when it is shorter than two characters.
std::string surePart(const std::string& truth, const std::string& copied) {
  std::string best, run;
  for (std::size_t k = 0; k < copied.size() && k < truth.size(); ++k) {
    run = copied[k] == truth[k] ? run + copied[k] : std::string();
    // Only a longer stretch replaces the best, so the first of two equal ones stays. Truth
    // "DL1ABC" copied as "DL1XBC" has the stretches "DL1" and "BC" and gives "DL1".
    if (run.size() > best.size()) best = run;
  }
  return best.size() >= 2 ? best : std::string();
}

}  // namespace

SimulatedOperator::SimulatedOperator(contest_run::ContestManager& manager, contest_run::ContestInputHandler& input,
                                     platform::ScriptedKeyboardHook& keyboard, const audio::AudioPlayer& player,
                                     OperatorHabits habits, std::int64_t seed)
    : _manager(manager),
      _input(input),
      _keyboard(keyboard),
      _player(player),
      _habits(habits),
      _random(static_cast<std::uint64_t>(seed) ^ 0x6f70657261746f72ULL) {}

std::string SimulatedOperator::_copy(const std::string& heard) {
  std::string copied = heard;
  for (char& c : copied) {
    // The draw comes before the kind of character is known, so each character uses one, even a '/'
    // that is then left alone.
    if (_random.nextDouble() >= _habits.copyErrors) continue;
    const std::string_view alphabet = std::isdigit(static_cast<unsigned char>(c))
                                          ? kDigits
                                          : (std::isalpha(static_cast<unsigned char>(c)) ? kLetters : "");
    if (alphabet.empty()) continue;
    // Any other character of the same kind.
    const auto offset = 1 + _random.nextBelow(static_cast<std::uint32_t>(alphabet.size() - 1));
    // The offset runs from 1 to one less than the alphabet's size, so the result never lands on
    // the same character: '9' with offset 3 gives (9 + 3) % 10, which is '2'.
    const auto at =
        (alphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) + offset) % alphabet.size();
    c = alphabet[at];
  }
  return copied;
}

void SimulatedOperator::_tapAfterReaction(const contest_run::SingleCallRunStatePtr& state, platform::LogicalKey key) {
  _typing = async::mainLoop().startTimer(_habits.reaction, [this, state, key] {
    // If the state has changed, no key goes out; _handled then differs from the current state and
    // observe takes up the new one.
    if (!_manager.isContestRunning() || _manager.currentState() != state) return;
    _keyboard.tap(key);
    _typing = async::mainLoop().startTimer(kQuestionOut, [this] { _handled = nullptr; });
  });
}

// Returns true when it has taken the state over; on false, observe goes on with the normal
// copying.
bool SimulatedOperator::_lifelike(const contest_run::SingleCallRunStatePtr& state) {
  using contest_run::kindAs;
  if (const auto* asking = kindAs<contest_run::HeAsksOperator>(*state)) {
    _handled = state;
    _tapAfterReaction(state, asking->question == contest_run::CallerQuestion::yourCall ? platform::LogicalKey::f4
                                                                                       : platform::LogicalKey::f2);
    return true;
  }
  if (const auto* waiting = kindAs<contest_run::WaitingSubmitCall>(*state);
      waiting != nullptr && _habits.asks && _logged.contains(waiting->call)) {
    _handled = state;
    _tapAfterReaction(state, platform::LogicalKey::f6);
    return true;
  }
  return false;
}

void SimulatedOperator::_tuneToNextRunner() {
  const auto* running = _manager.runningManager();
  const auto vfo = _manager.vfoHz();
  if (running == nullptr || running->bandOnAir() == nullptr || !vfo) return;
  const auto& runners = running->bandOnAir()->runners().runners();
  // Up the band a step; from the top, back to the bottom. Landing near a runner, he tunes onto him.
  std::int64_t next = *vfo + kTuningStepHz;
  if (next > running->vfo()->highestHz()) next = running->vfo()->lowestHz();
  for (const auto& runner : runners) {
    if (std::abs(runner.hz - next) <= kTuningStepHz / 2 && !_logged.contains(runner.call)) next = runner.hz;
  }
  _manager.tune(next);
}

bool SimulatedOperator::_onTheBand(const contest_run::SingleCallRunStatePtr& state) {
  const auto* listening = contest_run::kindAs<contest_run::SpListeningCq>(*state);
  const auto* running = _manager.runningManager();
  if (listening == nullptr || running == nullptr || running->bandOnAir() == nullptr) return false;
  const auto vfo = _manager.vfoHz();
  const auto hz = running->bandOnAir()->frequencyOf(listening->call);
  const bool onHim = vfo && hz && std::abs(*hz - *vfo) <= contest_run::BandOnAir::kHearsHz;
  if (_calling != listening->call) {
    _calling = listening->call;
    _calls = 0;
  }
  if (!onHim || _logged.contains(listening->call) || _calls >= kMostCallsEach) {
    _typing = async::mainLoop().startTimer(_habits.reaction, [this] {
      if (!_manager.isContestRunning()) return;
      _tuneToNextRunner();
      // Tuned onto nobody, the QSO stands where it was: he looks again.
      _handled = nullptr;
    });
    return true;
  }
  ++_calls;
  const std::string text = _copy(listening->call);
  _typing = async::mainLoop().startTimer(_thinkingAndTyping(text.size()), [this, state, text] {
    if (!_manager.isContestRunning() || _manager.currentState() != state) return;
    _input.hisCall = text;
    _keyboard.tap(platform::LogicalKey::f4);
    // Still listening once his call is out: the runner came back to someone else. He listens, then calls
    // again.
    _typing = async::mainLoop().startTimer(kListensAgain, [this, state] {
      if (_manager.currentState() == state) _handled = nullptr;
    });
  });
  return true;
}

void SimulatedOperator::observe() {
  if (!_manager.isContestRunning() || _typing.isActive() || _manager.events().empty()) return;
  const contest_run::SingleCallRunStatePtr state = _manager.currentState();
  if (state == _handled || !_player.isIdle()) return;
  const bool lifelike = _manager.metadata() && _manager.metadata()->choices.lifelikeCallers;
  if (lifelike && _lifelike(state)) return;
  const bool wholeBand = _manager.vfoHz().has_value();
  if (wholeBand && _onTheBand(state)) {
    _handled = state;
    return;
  }
  const QsoStateKind kind = state->kind();
  const bool callWanted = kind == QsoStateKind::waitingSubmitCall || kind == QsoStateKind::spListeningCq;
  const bool exchangeWanted =
      kind == QsoStateKind::waitingSubmitMyExchange || kind == QsoStateKind::spWaitingHisExchange;
  if (!callWanted && !exchangeWanted) return;
  _handled = state;

  const training::TrainingRunEvent& caller = _manager.events().back();
  std::string truth = callWanted ? caller.callsign : caller.exchange;
  // On the whole band the station is the runner the QSO is with.
  if (const auto* waiting = contest_run::kindAs<contest_run::SpWaitingHisExchange>(*state); wholeBand && waiting)
    truth = waiting->exchange;
  // Lifelike callers stay on the frequency: the one calling now is the state's, not the last one served.
  if (lifelike) {
    if (const auto* waiting = contest_run::kindAs<contest_run::WaitingSubmitCall>(*state)) truth = waiting->call;
    if (const auto* answering = contest_run::kindAs<contest_run::WaitingSubmitMyExchange>(*state)) {
      truth = answering->exchange;
      // "NO, <call> <call>": he puts the call right before he logs.
      if (answering->playType->kind() == contest_run::AudioPlayKind::playCorrection)
        _input.hisCall = _copy(answering->call);
    }
  }
  std::string text = _copy(truth);
  if (_manager.metadata()->choices.assisted) text = _assisted(text, callWanted);
  if (_askedOf != _manager.events().size()) {
    _askedOf = _manager.events().size();
    _asked = 0;
  }
  if (_habits.asks && text != truth && _asked < kMostQuestions) {
    ++_asked;
    _ask(state, truth, text, callWanted, caller.pileupCallsigns.size());
    return;
  }
  _typing = async::mainLoop().startTimer(_thinkingAndTyping(text.size()), [this, state, callWanted, text] {
    // The caller may have moved on (a retry) while the robot typed; he then starts over.
    if (!_manager.isContestRunning() || _manager.currentState() != state) return;
    (callWanted ? _input.hisCall : _input.exchange) = text;
    if (!callWanted) _logged.insert(_input.hisCall);
    // He pounces on a station calling CQ with his own call, as most operators do.
    _keyboard.tap(state->kind() == QsoStateKind::spListeningCq ? platform::LogicalKey::f4
                                                               : platform::LogicalKey::enter);
  });
}

std::string SimulatedOperator::_assisted(const std::string& copied, bool callWanted) {
  if (!callWanted) {
    // A pre-fill taken as it stands, without listening to what the caller sends, but for the serial he
    // types at its empty place.
    const bool preFilled = !_input.exchange.empty();
    if (!preFilled || _random.nextDouble() >= kTrustsPreFill) return copied;
    return withEmptyPlacesFilled(_input.exchange, copied);
  }
  // A call the list does not hold is the one it holds a character away, if there is one.
  const auto list = _manager.checkList();
  if (!list || list->contains(copied)) return copied;
  const auto near = list->oneAway(copied, 1);
  return near.empty() ? copied : near.front();
}

// With the default habits, six characters take 400 ms + 6 / 8 s = 1150 ms.
std::chrono::milliseconds SimulatedOperator::_thinkingAndTyping(std::size_t characters) const {
  return _habits.reaction + std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::duration<double>(static_cast<double>(characters) / _habits.typingCps));
}

void SimulatedOperator::_ask(const contest_run::SingleCallRunStatePtr& state, const std::string& truth,
                             const std::string& copied, bool callWanted, std::size_t pileupSize) {
  std::string partial;
  // Part of a call helps only to pick one station out of several; otherwise he asks for the whole.
  if (callWanted && pileupSize >= 2 && state->kind() == QsoStateKind::waitingSubmitCall)
    partial = surePart(truth, copied);
  // The extra character stands for the "?" or the single key: "DL1" counts as 4, an empty partial
  // as 1.
  _typing = async::mainLoop().startTimer(_thinkingAndTyping(partial.size() + 1), [this, state, callWanted, partial] {
    if (!_manager.isContestRunning() || _manager.currentState() != state) return;
    if (!partial.empty()) {
      _input.hisCall = partial + "?";
      _keyboard.tap(platform::LogicalKey::enter);
    } else {
      _keyboard.tap(callWanted ? platform::LogicalKey::f10 : platform::LogicalKey::f9);
    }
    // The answer may leave the state as it was: he listens again once the question is out.
    _typing = async::mainLoop().startTimer(kQuestionOut, [this] { _handled = nullptr; });
  });
}

}  // namespace voxtrel::sim
