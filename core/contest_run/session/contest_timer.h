#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "async/broadcast.h"
#include "async/event_loop.h"
#include "async/main_loop.h"

namespace voxtrel::contest_run {

// The run's clock: ticks every second from the start, posts the elapsed time, and calls back at every
// tick once the run's duration is reached (the contest manager stops it at the first).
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
  }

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
  async::Broadcast<std::chrono::seconds> _elapseTimeStream;
};

}  // namespace voxtrel::contest_run
