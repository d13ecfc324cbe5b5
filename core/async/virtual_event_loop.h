// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "async/event_loop.h"

namespace voxtrel::async {

// An event loop whose clock only moves when told to. `advance(10s)` fires every timer that falls due in
// those ten seconds, in due order, at once; this is how a whole run is driven faster than real time
// (tests, headless runs). Posts from other threads are accepted and run on the next drain.
class VirtualEventLoop final : public EventLoop {
 public:
  VirtualEventLoop();
  VirtualEventLoop(const VirtualEventLoop&) = delete;
  VirtualEventLoop& operator=(const VirtualEventLoop&) = delete;
  // Timers still held elsewhere become inert handles: cancelling them later is harmless.
  ~VirtualEventLoop() override;

  void post(std::function<void()> callback) override;
  [[nodiscard]] Timer startTimer(Duration delay, std::function<void()> callback) override;
  [[nodiscard]] Timer startPeriodicTimer(Duration interval, std::function<void()> callback) override;
  [[nodiscard]] std::unique_ptr<Wakeup> createWakeup(std::function<void()> callback) override;
  [[nodiscard]] MonotonicTime monotonicNow() const override { return _now; }
  [[nodiscard]] WallTime wallNow() const override;
  [[nodiscard]] bool isLoopThread() const override;

  // Runs posted callbacks and timers due now until nothing is left to do at the current time.
  void runUntilIdle();
  // Moves the clock forward, firing due timers in order of their due time (ties in order of creation).
  void advance(Duration duration);
  // Moves the clock to the next timer's due time and fires it; false when no timer is pending.
  bool advanceToNextTimer();
  // Drains, then blocks (on real time) for posts from other threads until `done` holds or the real-time
  // limit passes. Used to wait for worker threads, never for timers. Returns whether `done` held.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit = std::chrono::seconds(10));

  // As runUntil, but asks `done` after every turn of the loop (the callbacks posted before it, then the
  // wakeups and a timer due now), so that a test can act in the very turn after something happened, before
  // what that turn posted runs.
  bool runTurnsUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds realTimeLimit = std::chrono::seconds(10));

  // Drains, waiting in real time for the worker pool's jobs, until nothing is in flight and nothing more
  // was posted: virtual time should only move on once nothing is still being made. False when work is
  // still going after `realTimeLimit`. Some jobs post nothing back (a settings write), so the pool is
  // polled rather than waited on.
  bool runUntilQuiet(std::chrono::milliseconds realTimeLimit = std::chrono::seconds(30));

  // As `advance`, but quiet (as `runUntilQuiet`) before every due timer and at the end: the work a moment
  // started lands at that moment, whatever the worker threads' real speed, so a run driven this way
  // comes out the same every time. False when work is still going after `realTimeLimit` at some moment.
  bool advanceQuietly(Duration duration, std::chrono::milliseconds realTimeLimit = std::chrono::seconds(30));

  [[nodiscard]] std::size_t pendingTimerCount() const { return _timers.size(); }

 private:
  using TimerKey = std::pair<MonotonicTime, std::uint64_t>;

  class VirtualWakeup;

  Timer _schedule(Duration delay, bool periodic, std::function<void()> callback);
  bool _runPosted();
  bool _runSignalledWakeups();
  bool _fireNextDueBy(MonotonicTime limit);

  MonotonicTime _now;
  WallTime _wallAtStart;
  std::thread::id _loopThread;
  std::uint64_t _nextSequence = 0;
  std::map<TimerKey, std::shared_ptr<Timer::State>> _timers;
  mutable std::mutex _postMutex;
  std::condition_variable _postArrived;
  std::deque<std::function<void()>> _posted;
  std::vector<VirtualWakeup*> _wakeups;  // guarded by _postMutex
  std::atomic<bool> _anyWakeupSignalled{false};
};

}  // namespace voxtrel::async
