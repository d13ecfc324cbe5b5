// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace voxtrel {

// The last resort of an exit: if the process still lives `delay` after the exit request, it logs "exit
// fallback fired" and ends itself with SIGTERM at its default action (or, when even that fails, with status
// 1). It runs on a thread of its own, because the main loop may be hung, or already gone while a worker
// that hangs keeps the process from ending. Armed once; never cancelled.
void armExitWatchdog(std::chrono::milliseconds delay);

}  // namespace voxtrel
