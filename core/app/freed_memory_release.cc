// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/freed_memory_release.h"

#include <malloc.h>

#include <chrono>
#include <utility>

namespace voxtrel {
namespace {

// On a worker: trimming walks the whole heap, which the main loop, taking the operator's keys, must not wait
// for.
async::Task<void> releaseFreedMemory() {
  auto trim = [] { (void)malloc_trim(0); };
  co_await async::onWorker(std::move(trim));
}

}  // namespace

FreedMemoryRelease::FreedMemoryRelease(contest_run::ContestManager& manager) : _manager(manager) {
  using namespace std::chrono_literals;
  _minutes = manager.contestTimer().elapseTimeStream().listen([](std::chrono::seconds elapsed) {
    if (elapsed.count() > 0 && elapsed % 5min == 0s) releaseFreedMemory().detach();
  });
  _runs = manager.isContestRunningStream().listen([this](bool running) {
    if (!running) _afterSaved().detach();
  });
}

async::Task<void> FreedMemoryRelease::_afterSaved() {
  const async::LifeToken::Watch life = _life.watch();
  co_await _manager.whenSaved();
  if (!life.ended()) co_await releaseFreedMemory();
}

}  // namespace voxtrel
