// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/main_loop.h"

#include <atomic>
#include <stdexcept>

namespace voxtrel::async {
namespace {
// Holds the process-wide pointer to the current loop without owning it, so a loop must stay alive
// while installed; asking for it when none is installed throws.
std::atomic<EventLoop*> installedLoop{nullptr};
}

EventLoop& mainLoop() {
  EventLoop* loop = installedLoop.load(std::memory_order_acquire);
  if (loop == nullptr) throw std::logic_error("No main loop installed");
  return *loop;
}

void installMainLoop(EventLoop* loop) { installedLoop.store(loop, std::memory_order_release); }

bool hasMainLoop() { return installedLoop.load(std::memory_order_acquire) != nullptr; }

ScopedMainLoop::ScopedMainLoop(EventLoop& loop) : _previous(installedLoop.exchange(&loop)) {}

// Restores what construction found, so nested scopes must end in reverse order.
ScopedMainLoop::~ScopedMainLoop() { installedLoop.store(_previous); }

}  // namespace voxtrel::async
