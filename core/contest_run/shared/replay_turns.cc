// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/replay_turns.h"

#include "async/main_loop.h"

namespace voxtrel::contest_run {

// The timer is held by reference and must outlive this object.
ReplayTurns::ReplayTurns(const ContestTimer& timer, std::vector<Moment> moments)
    : _timer(timer), _moments(std::move(moments)), _given(_moments.size(), false) {}

bool ReplayTurns::_mayGo(std::size_t position) const {
  if (_finished || position >= _moments.size() || _given[position]) return false;
  const Moment& moment = _moments[position];
  const std::int64_t now = _timer.runTimeNow().count();
  if (now < moment.atMs) return false;
  // A tick recorded at 1000 ms keeps its place during millisecond 1000; from 1001 it goes even if
  // earlier moments were not given.
  return position == _next || (moment.isTick && now > moment.atMs);
}

bool ReplayTurns::isTurnOf(std::size_t position) const { return _mayGo(position); }

void ReplayTurns::given(std::size_t position) {
  if (position >= _moments.size()) return;
  // A late tick can be given ahead of its turn, so `_next` may stay where it is and step over that
  // tick later: with 0 and 2 given it is 1, and giving 1 moves it to 3.
  _given[position] = true;
  while (_next < _moments.size() && _given[_next]) ++_next;
  // Each in a turn of the loop of its own, after what the last one's continuation posted.
  if (!_waiting.empty() && !_wakeUp.isActive())
    _wakeUp = async::mainLoop().startTimer(std::chrono::milliseconds(0), [this] { _wake(); });
}

void ReplayTurns::whenTurn(std::size_t position, std::function<void()> go, std::function<void()> atFinish) {
  if (_finished) {
    if (atFinish) async::mainLoop().post(std::move(atFinish));
    return;
  }
  Waiting waiting{.go = std::move(go), .atFinish = std::move(atFinish)};
  // A position past the end never passes `_mayGo`: its `go` is not called, and only `finish`
  // answers it.
  const std::int64_t atMs = position < _moments.size() ? _moments[position].atMs : 0;
  const auto left = std::chrono::milliseconds(atMs) - _timer.runTimeNow();
  if (left > std::chrono::milliseconds(0)) waiting.due = async::mainLoop().startTimer(left, [this] { _wake(); });
  // A tick still waiting a millisecond on comes all the same.
  if (position < _moments.size() && _moments[position].isTick)
    waiting.late = async::mainLoop().startTimer(left + std::chrono::milliseconds(1), [this] { _wake(); });
  // A second wait for the same position replaces the first.
  _waiting.insert_or_assign(position, std::move(waiting));
  // Even a moment already due goes through the loop, so `go` never runs inside `whenTurn`.
  if (!_wakeUp.isActive()) _wakeUp = async::mainLoop().startTimer(std::chrono::milliseconds(0), [this] { _wake(); });
}

void ReplayTurns::whenFinished(std::function<void()> atFinish) {
  if (_finished) {
    async::mainLoop().post(std::move(atFinish));
    return;
  }
  _unending.push_back(std::move(atFinish));
}

// The map is in order of position, so the earliest moment that may go is taken, and one per
// wake-up; `given` arranges the next.
void ReplayTurns::_wake() {
  for (auto it = _waiting.begin(); it != _waiting.end(); ++it) {
    if (!_mayGo(it->first)) continue;
    const std::size_t position = it->first;
    // Taken out of the map before it runs, because `go` may itself call `whenTurn` or `finish`,
    // which change `_waiting`.
    std::function<void()> go = std::move(it->second.go);
    _waiting.erase(it);
    given(position);
    go();
    return;
  }
}

void ReplayTurns::finish() {
  if (_finished) return;
  // Set before anything is told, so a wait asked for from now on is answered at once instead of
  // being stored.
  _finished = true;
  _wakeUp.cancel();
  std::vector<std::function<void()>> told = std::move(_unending);
  for (auto& [position, waiting] : _waiting) {
    if (waiting.atFinish) told.push_back(std::move(waiting.atFinish));
  }
  _waiting.clear();
  // After the stop that finished it, not within it.
  async::mainLoop().post([told = std::move(told)] {
    for (const auto& atFinish : told) atFinish();
  });
}

}  // namespace voxtrel::contest_run
