// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/contest_timer.h"

#include "async/main_loop.h"

namespace voxtrel::contest_run {

void ContestTimer::start(std::int64_t minutes, std::map<std::int64_t, std::int64_t> ticksAtMs) {
  _elapsed = std::chrono::seconds(0);
  _stopped = false;
  _ended = false;
  _turn = nullptr;
  _startedAt = async::mainLoop().monotonicNow();
  _duration = std::chrono::minutes(minutes);
  _ticksAtMs = std::move(ticksAtMs);
  if (!_ticksAtMs.empty()) {
    _scheduleTick();
  } else {
    _timer = async::mainLoop().startPeriodicTimer(std::chrono::seconds(1), [this] { _tick(); });
  }
  // The end comes on the run clock even when no tick comes: a replay whose recorded ticks came late.
  _endTimer = async::mainLoop().startTimer(_duration, [this] { (void)endIfOver(); });
}

void ContestTimer::_tick() {
  // A tick that comes once the time is up, late, is the end itself.
  if (!_ended && runTimeNow() >= _duration) {
    (void)endIfOver();
    return;
  }
  _elapsed += std::chrono::seconds(1);
  _elapseTimeStream.add(_elapsed);
  if (_elapsed >= _duration) _end();
}

bool ContestTimer::endIfOver() {
  if (!_ended && !_stopped && runTimeNow() >= _duration) {
    _elapsed = _duration;
    _elapseTimeStream.add(_elapsed);
    _end();
  }
  // Over once its owner stopped it at its end; an owner that runs on past it (a test's session) goes on.
  return _ended && _stopped;
}

void ContestTimer::_end() {
  _ended = true;
  _endTimer.cancel();
  _onElapsed();
}

void ContestTimer::_scheduleTick() {
  const std::int64_t next = _elapsed.count() + 1;
  const auto recorded = _ticksAtMs.find(next);
  const std::chrono::milliseconds due =
      recorded != _ticksAtMs.end() ? std::chrono::milliseconds(recorded->second) : std::chrono::seconds(next);
  _timer = async::mainLoop().startTimer(std::max(due - runTimeNow(), std::chrono::milliseconds(0)), [this, next] {
    // After whatever else is due on its millisecond: what came after the tick there says so by its second,
    // and waits for it.
    _deferredTick = async::mainLoop().startTimer(std::chrono::milliseconds(0), [this, next] {
      auto tick = [this] {
        if (_stopped) return;
        _tick();
        // Unless the tick ended the run, or a stop came meanwhile.
        if (!_stopped && !_ended) _scheduleTick();
      };
      if (_turn) {
        _turn(next, std::move(tick));
      } else {
        tick();
      }
    });
  });
}

}  // namespace voxtrel::contest_run
