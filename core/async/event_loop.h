// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace voxtrel::async {

using Duration = std::chrono::microseconds;
using MonotonicTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

class EventLoop;

// A scheduled callback. Destroying the handle cancels the timer, so an owner that keeps its timers as
// members can never be called back after it is gone.
class Timer {
 public:
  struct State;

  Timer() = default;
  explicit Timer(std::shared_ptr<State> state);
  Timer(Timer&&) noexcept = default;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  void cancel();
  // True while the timer may still fire: a one-shot timer that has fired is no longer active.
  [[nodiscard]] bool isActive() const;

 private:
  std::shared_ptr<State> _state;
};

struct Timer::State {
  std::function<void()> callback;
  Duration interval{};
  bool periodic = false;
  bool cancelled = false;
  bool fired = false;
  // Set by the loop that owns the timer; called once on cancellation so the loop can drop it early.
  std::function<void()> onCancel;
};

// A pre-built way for a real-time thread (the audio callback) to wake the loop. `signal` never allocates;
// the first signal before the loop runs the callback may briefly take the loop's own lock, later ones only
// test a flag. Several signals before the loop runs the callback run it once.
class Wakeup {
 public:
  virtual ~Wakeup() = default;
  virtual void signal() noexcept = 0;
};

// The one event loop that owns all application state. Everything but `post` must be called on the loop's
// own thread; `post` may be called from any thread and is how other threads hand results back.
class EventLoop {
 public:
  virtual ~EventLoop() = default;

  virtual void post(std::function<void()> callback) = 0;
  [[nodiscard]] virtual Timer startTimer(Duration delay, std::function<void()> callback) = 0;
  [[nodiscard]] virtual Timer startPeriodicTimer(Duration interval, std::function<void()> callback) = 0;
  // The callback runs on the loop after `signal`; it stops being called once the Wakeup is destroyed.
  [[nodiscard]] virtual std::unique_ptr<Wakeup> createWakeup(std::function<void()> callback) = 0;
  [[nodiscard]] virtual MonotonicTime monotonicNow() const = 0;
  [[nodiscard]] virtual WallTime wallNow() const = 0;
  [[nodiscard]] virtual bool isLoopThread() const = 0;
};

}  // namespace voxtrel::async
