// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include "logging/boot_trace.h"
#include "platform/directories.h"
#include "async/event_loop.h"
#include "async/task.h"

namespace voxtrel::logging {

// The whole log set-up, first thing at start-up: choose the log folder, build the session header,
// install the file-backed logger and the uncaught-error handler that logs, then trace the steps
// "log_ready", "platform", "runtime_env_probe" and "storage_probe" on the program's one boot trace,
// which the boot sequence then goes on numbering.
[[nodiscard]] async::Task<void> bootstrapLogging(const platform::Directories& directories, async::EventLoop& loop,
                                                 BootTrace& trace);

// Logs the shared libraries that sit beside the executable.
void probeRuntimeEnvironment(const platform::Directories& directories);
// Logs what the documents folder and the data roots look like.
void probeStorageRoots(const platform::Directories& directories);

// Writes what waits and closes the log file: the last logging of a run of the program.
[[nodiscard]] async::Task<void> flushLogs();

// The uncaught-error handler from logging set-up until crash capture takes over (and after it has gone):
// a fatal "Uncaught asynchronous error" record with the error's stack.
void logUncaughtError(std::exception_ptr error) noexcept;

}  // namespace voxtrel::logging
