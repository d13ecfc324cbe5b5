// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>

namespace voxtrel::audio {

// What the thread that feeds the sound card was granted.
struct ThreadPriority {
  // "rtkit", "sched" (set directly), "nice" or "none".
  std::string via;
  // "SCHED_FIFO", "SCHED_RR" or "SCHED_OTHER", as read back from the kernel.
  std::string policy;
  int priority = 0;
  int nice = 0;
};

// Raises the thread with this kernel id as far as the system grants, so a busy machine does not starve
// the card: real time through rtkit where it runs, else real time set directly where the process may,
// else the lowest nice value it may take. Any thread; blocks for at most a D-Bus call.
ThreadPriority raiseAudioThread(pid_t thread);

}  // namespace voxtrel::audio
