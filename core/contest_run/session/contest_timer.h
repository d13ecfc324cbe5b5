#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "async/broadcast.h"
#include "async/event_loop.h"
#include "async/main_loop.h"

namespace voxtrel::contest_run {

// The run's clock: ticks every second from the start, posts the elapsed time, and calls back at every
// tick once the run's duration is reached (the contest manager stops it at the first).
class ContestTimer {
 public:
  explicit ContestTimer(std::function<void()> onElapsed) : _onElapsed(std::move(onElapsed)) {}

  void start(std::int64_t minutes);
  void stop() { _timer.cancel(); }

  [[nodiscard]] std::chrono::seconds elapsed() const { return _elapsed; }
  // Run time at `at` (a time of the main loop's clock), to the millisecond.
  [[nodiscard]] std::chrono::milliseconds runTimeAt(async::MonotonicTime at) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - _startedAt);
  }
  // Run time now, to the millisecond.
  [[nodiscard]] std::chrono::milliseconds runTimeNow() const { return runTimeAt(async::mainLoop().monotonicNow()); }
  [[nodiscard]] async::Broadcast<std::chrono::seconds>& elapseTimeStream() { return _elapseTimeStream; }

 private:
  std::function<void()> _onElapsed;
  std::chrono::seconds _elapsed{0};
  async::MonotonicTime _startedAt;
  async::Timer _timer;
  async::Broadcast<std::chrono::seconds> _elapseTimeStream;
};

}  // namespace voxtrel::contest_run
