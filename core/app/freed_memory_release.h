// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "async/life_token.h"
#include "async/subscription.h"
#include "async/task.h"
#include "contest_run/run/contest_manager.h"

namespace voxtrel {

// A run makes and frees sound buffers many times a second. The C library keeps what is freed in holes of
// its heap for the next allocation rather than give it back, and over a long run the holes add up to
// megabytes that nothing uses. They are given back to the system every five minutes of the run clock (more
// often costs the run's time in pages taken back) and once a finished run is saved, so the process holds
// what its runs keep. What is heard does not change.
class FreedMemoryRelease {
 public:
  explicit FreedMemoryRelease(contest_run::ContestManager& manager);
  FreedMemoryRelease(const FreedMemoryRelease&) = delete;
  FreedMemoryRelease& operator=(const FreedMemoryRelease&) = delete;

 private:
  [[nodiscard]] async::Task<void> _afterSaved();

  contest_run::ContestManager& _manager;
  async::Subscription _minutes;
  async::Subscription _runs;
  async::LifeToken _life;
};

}  // namespace voxtrel
