// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "async/event_loop.h"

namespace voxtrel::async {

// The process-wide loop that coroutines resume on and broadcast channels deliver on. Production installs
// the GLib loop at start-up; tests install a virtual-time loop for the length of one test.
EventLoop& mainLoop();
void installMainLoop(EventLoop* loop);
[[nodiscard]] bool hasMainLoop();

// Installs a loop for one scope and restores the previous one afterwards.
class ScopedMainLoop {
 public:
  explicit ScopedMainLoop(EventLoop& loop);
  ScopedMainLoop(const ScopedMainLoop&) = delete;
  ScopedMainLoop& operator=(const ScopedMainLoop&) = delete;
  ~ScopedMainLoop();

 private:
  EventLoop* _previous;
};

}  // namespace voxtrel::async
