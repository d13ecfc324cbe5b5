/*
 * Counts the run's seconds by timer ticks, posting each new total before checking the duration, so
 * the last second is posted before the run's end is reported.
 */
#include "contest_run/session/contest_timer.h"

#include "async/main_loop.h"

namespace voxtrel::contest_run {

void ContestTimer::start(std::int64_t minutes) {
  _elapsed = std::chrono::seconds(0);
  _startedAt = async::mainLoop().monotonicNow();
  const std::chrono::seconds duration = std::chrono::minutes(minutes);
  _timer = async::mainLoop().startPeriodicTimer(std::chrono::seconds(1), [this, duration] {
    _elapsed += std::chrono::seconds(1);
    _elapseTimeStream.add(_elapsed);
    if (_elapsed >= duration) _onElapsed();
  });
}

}  // namespace voxtrel::contest_run
