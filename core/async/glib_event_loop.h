// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glib.h>

#include <thread>

#include "async/event_loop.h"

namespace voxtrel::async {

// The production loop: GLib's main context, which the GTK window runs. `run`/`quit` exist for programs
// and tests that have no GTK main loop of their own.
class GlibEventLoop final : public EventLoop {
 public:
  explicit GlibEventLoop(GMainContext* context = nullptr);
  GlibEventLoop(const GlibEventLoop&) = delete;
  GlibEventLoop& operator=(const GlibEventLoop&) = delete;
  ~GlibEventLoop() override;

  void post(std::function<void()> callback) override;
  [[nodiscard]] Timer startTimer(Duration delay, std::function<void()> callback) override;
  [[nodiscard]] Timer startPeriodicTimer(Duration interval, std::function<void()> callback) override;
  [[nodiscard]] std::unique_ptr<Wakeup> createWakeup(std::function<void()> callback) override;
  [[nodiscard]] MonotonicTime monotonicNow() const override;
  [[nodiscard]] WallTime wallNow() const override;
  [[nodiscard]] bool isLoopThread() const override;

  void run();
  void quit();

 private:
  Timer _schedule(Duration delay, bool periodic, std::function<void()> callback);

  GMainContext* _context;
  GMainLoop* _loop;
  std::thread::id _loopThread;
};

}  // namespace voxtrel::async
