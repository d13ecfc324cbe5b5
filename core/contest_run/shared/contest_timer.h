// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "async/broadcast.h"
#include "async/event_loop.h"
#include "async/main_loop.h"

namespace voxtrel::contest_run {

// The run's clock: ticks every second from the start, posts the elapsed time, and calls back when the
// run's duration is reached on the run clock, however late a busy machine gives the tick (the contest
// manager stops it then; an owner that does not is called back at every tick after).
class ContestTimer {
 public:
  explicit ContestTimer(std::function<void()> onElapsed) : _onElapsed(std::move(onElapsed)) {}

  // `ticksAtMs`: when each second ticked in the recorded run a replay plays again (late, where the machine
  // was busy); empty for a run of its own, whose clock ticks every second.
  void start(std::int64_t minutes, std::map<std::int64_t, std::int64_t> ticksAtMs = {});
  void stop() {
    _stopped = true;
    _timer.cancel();
    _deferredTick.cancel();
    _endTimer.cancel();
  }
  // A replay's ticks: each, when due, is handed to `turn`, which ticks it when its turn comes.
  void tickInTurns(std::function<void(std::int64_t second, std::function<void()> tick)> turn) {
    _turn = std::move(turn);
  }
  // The run's time is up on the run clock, however late the machine gives its ticks: the run ends now if it
  // has not. True when the run has so ended and was stopped: what comes now must not count.
  bool endIfOver();

  [[nodiscard]] std::chrono::seconds elapsed() const { return _elapsed; }
  // Run time at `at` (a time of the main loop's clock), to the millisecond.
  [[nodiscard]] std::chrono::milliseconds runTimeAt(async::MonotonicTime at) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - _startedAt);
  }
  // Run time now, to the millisecond.
  [[nodiscard]] std::chrono::milliseconds runTimeNow() const { return runTimeAt(async::mainLoop().monotonicNow()); }
  [[nodiscard]] async::Broadcast<std::chrono::seconds>& elapseTimeStream() { return _elapseTimeStream; }

 private:
  void _tick();
  void _scheduleTick();
  void _end();

  std::function<void()> _onElapsed;
  std::chrono::seconds _duration{0};
  std::map<std::int64_t, std::int64_t> _ticksAtMs;
  bool _stopped = false;
  // A replayed tick, put after what else is due on its millisecond (a timer is not replaced from its own
  // callback).
  async::Timer _deferredTick;
  std::chrono::seconds _elapsed{0};
  async::MonotonicTime _startedAt;
  async::Timer _timer;
  async::Timer _endTimer;
  std::function<void(std::int64_t, std::function<void()>)> _turn;
  bool _ended = false;
  async::Broadcast<std::chrono::seconds> _elapseTimeStream;
};

}  // namespace voxtrel::contest_run
