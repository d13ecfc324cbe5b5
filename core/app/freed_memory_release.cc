// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/freed_memory_release.h"

#include <malloc.h>

#include <chrono>

namespace voxtrel {
namespace {

void releaseFreedMemory() { (void)malloc_trim(0); }

}  // namespace

FreedMemoryRelease::FreedMemoryRelease(contest_run::ContestManager& manager) : _manager(manager) {
  using namespace std::chrono_literals;
  _minutes = manager.contestTimer().elapseTimeStream().listen([](std::chrono::seconds elapsed) {
    if (elapsed.count() > 0 && elapsed % 5min == 0s) releaseFreedMemory();
  });
  _runs = manager.isContestRunningStream().listen([this](bool running) {
    if (!running) _afterSaved().detach();
  });
}

async::Task<void> FreedMemoryRelease::_afterSaved() {
  const async::LifeToken::Watch life = _life.watch();
  co_await _manager.whenSaved();
  if (!life.ended()) releaseFreedMemory();
}

}  // namespace voxtrel
