// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/virtual_event_loop.h"

#include <algorithm>
#include <thread>

#include "async/worker_pool.h"

namespace voxtrel::async {

// Runs callbacks on a clock that stands still until a driver moves it. Other threads reach the
// loop through the queue of posts and the wakeup flags, while the timer map and the clock have no
// lock and belong to the thread driving the loop. Each turn drains one batch of posts, then
// signalled wakeups, then fires at most one due timer; the drivers repeat turns until idle, until
// a condition holds or until the worker pools are quiet. Wakeups register by raw pointer, so the
// loop must outlive them.
class VirtualEventLoop::VirtualWakeup final : public Wakeup {
 public:
  VirtualWakeup(VirtualEventLoop& loop, std::function<void()> callback) : _loop(loop), _callback(std::move(callback)) {
    std::lock_guard lock(_loop._postMutex);
    _loop._wakeups.push_back(this);
  }
  ~VirtualWakeup() override {
    std::lock_guard lock(_loop._postMutex);
    std::erase(_loop._wakeups, this);
  }
  void signal() noexcept override {
    // The own flag is set before the shared one, so a turn that sees the shared flag also finds
    // this wakeup pending.
    _pending.store(true);
    _loop._anyWakeupSignalled.store(true);
    _loop._postArrived.notify_all();
  }
  bool runIfSignalled() {
    // Cleared before the callback, so a signal raised while it runs earns another call; several
    // signals before a turn merge into one.
    if (!_pending.exchange(false)) return false;
    _callback();
    return true;
  }

 private:
  VirtualEventLoop& _loop;
  std::function<void()> _callback;
  std::atomic<bool> _pending{false};
};

VirtualEventLoop::VirtualEventLoop()
    : _now(MonotonicTime{} + std::chrono::hours(1)),
      _wallAtStart(std::chrono::system_clock::now()),
      _loopThread(std::this_thread::get_id()) {}

VirtualEventLoop::~VirtualEventLoop() {
  // Each `onCancel` captures this loop, so handles that outlive it must lose that callback.
  for (auto& [key, state] : _timers) state->onCancel = nullptr;
}

WallTime VirtualEventLoop::wallNow() const {
  // Takes off the hour the clock starts at: after `advance(10s)`, `_now` is 1 h 10 s and the wall
  // time is the start plus 10 s.
  return _wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            _now - (MonotonicTime{} + std::chrono::hours(1)));
}

bool VirtualEventLoop::isLoopThread() const { return std::this_thread::get_id() == _loopThread; }

void VirtualEventLoop::post(std::function<void()> callback) {
  {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(callback));
  }
  _postArrived.notify_all();
}

Timer VirtualEventLoop::startTimer(Duration delay, std::function<void()> callback) {
  return _schedule(delay, false, std::move(callback));
}

Timer VirtualEventLoop::startPeriodicTimer(Duration interval, std::function<void()> callback) {
  return _schedule(interval, true, std::move(callback));
}

Timer VirtualEventLoop::_schedule(Duration delay, bool periodic, std::function<void()> callback) {
  if (delay < Duration::zero()) delay = Duration::zero();
  auto state = std::make_shared<Timer::State>();
  state->callback = std::move(callback);
  state->interval = delay;
  state->periodic = periodic;
  // The sequence number keeps keys unique: two 5 s timers started together get (1 h 5 s, 0) and (1
  // h 5 s, 1), where equal keys would make the map drop the second.
  TimerKey key{_now + delay, _nextSequence++};
  _timers.emplace(key, state);
  // Only the key is captured: the entry may already have moved (periodic) or gone (fired).
  state->onCancel = [this, weak = std::weak_ptr<Timer::State>(state)] {
    auto target = weak.lock();
    // Searches by state because a periodic timer gets a new key at each firing.
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
      if (it->second == target) {
        _timers.erase(it);
        return;
      }
    }
  };
  return Timer(state);
}

std::unique_ptr<Wakeup> VirtualEventLoop::createWakeup(std::function<void()> callback) {
  return std::make_unique<VirtualWakeup>(*this, std::move(callback));
}

bool VirtualEventLoop::_runSignalledWakeups() {
  if (!_anyWakeupSignalled.exchange(false)) return false;
  std::vector<VirtualWakeup*> wakeups;
  {
    std::lock_guard lock(_postMutex);
    wakeups = _wakeups;
  }
  bool ran = false;
  // The call stands left of `||` so that an earlier success doesn't skip later wakeups.
  for (auto* wakeup : wakeups) ran = wakeup->runIfSignalled() || ran;
  return ran;
}

bool VirtualEventLoop::_runPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(_postMutex);
    // Callbacks run from the swapped batch with the mutex free, so they can post; what they post
    // waits for the next batch.
    batch.swap(_posted);
  }
  for (auto& callback : batch) callback();
  return !batch.empty();
}

bool VirtualEventLoop::_fireNextDueBy(MonotonicTime limit) {
  if (_timers.empty()) return false;
  auto it = _timers.begin();
  if (it->first.first > limit) return false;
  const MonotonicTime due = it->first.first;
  auto state = it->second;
  _timers.erase(it);
  if (state->cancelled) return true;
  if (due > _now) _now = due;
  if (state->periodic) {
    // Re-armed before the callback, so the callback can cancel its own timer. Fired at 5 s with a
    // 2 s interval, it is next due at 7 s.
    _timers.emplace(TimerKey{_now + state->interval, _nextSequence++}, state);
  } else {
    state->fired = true;
    state->onCancel = nullptr;
  }
  state->callback();
  return true;
}

void VirtualEventLoop::runUntilIdle() {
  for (;;) {
    bool didWork = _runPosted();
    didWork = _runSignalledWakeups() || didWork;
    didWork = _fireNextDueBy(_now) || didWork;
    if (!didWork) return;
  }
}

void VirtualEventLoop::advance(Duration duration) {
  const MonotonicTime target = _now + duration;
  runUntilIdle();
  while (_fireNextDueBy(target)) runUntilIdle();
  _now = target;
  runUntilIdle();
}

bool VirtualEventLoop::advanceQuietly(Duration duration, std::chrono::milliseconds realTimeLimit) {
  const MonotonicTime target = _now + duration;
  if (!runUntilQuiet(realTimeLimit)) return false;
  while (_fireNextDueBy(target)) {
    // The limit applies afresh to each wait, and on failure the clock stays at the last timer
    // fired, short of the target.
    if (!runUntilQuiet(realTimeLimit)) return false;
  }
  _now = target;
  return runUntilQuiet(realTimeLimit);
}

bool VirtualEventLoop::advanceToNextTimer() {
  runUntilIdle();
  if (_timers.empty()) return false;
  // Timers sharing that due time fire in the same call.
  advance(std::max(Duration::zero(), std::chrono::duration_cast<Duration>(_timers.begin()->first.first - _now)));
  return true;
}

bool VirtualEventLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    std::unique_lock lock(_postMutex);
    if (!_postArrived.wait_until(lock, deadline, [this] { return !_posted.empty() || _anyWakeupSignalled.load(); })) {
      return done();
    }
  }
}

bool VirtualEventLoop::runTurnsUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  for (;;) {
    // Asked before the first turn too, so a condition that already holds runs nothing.
    if (done()) return true;
    bool didWork = _runPosted();
    didWork = _runSignalledWakeups() || didWork;
    didWork = _fireNextDueBy(_now) || didWork;
    if (didWork) continue;
    std::unique_lock lock(_postMutex);
    if (!_postArrived.wait_until(lock, deadline, [this] { return !_posted.empty() || _anyWakeupSignalled.load(); })) {
      return done();
    }
  }
}

bool VirtualEventLoop::runUntilQuiet(std::chrono::milliseconds realTimeLimit) {
  const auto giveUp = std::chrono::steady_clock::now() + realTimeLimit;
  for (;;) {
    runUntilIdle();
    if (WorkerPool::jobsInFlight() == 0) {
      // A job posts its result before it is counted down, so the post may have landed after the
      // drain above. This second drain runs it, and the recheck catches jobs it submitted.
      runUntilIdle();
      if (WorkerPool::jobsInFlight() == 0) return true;
    }
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

}  // namespace voxtrel::async
