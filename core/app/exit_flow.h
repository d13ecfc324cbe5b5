// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "async/event_loop.h"
#include "async/task.h"

namespace voxtrel {

// One step of the clean-up at exit, with the longest it may take.
struct ExitCleanupStep {
  std::string name;
  std::function<async::Task<void>()> action;
  async::Duration limit;
};

// Told the step that failed (or ran over its limit: no error then) and why.
using ExitFailureReporter = std::function<void(const std::string& step, std::exception_ptr error)>;

// Runs the steps strictly one after the other, each within its own limit. A step that fails or runs over
// is reported and the rest go on; one that runs over is not cancelled, only no longer waited for. Never
// fails.
[[nodiscard]] async::Task<void> runBoundedExitCleanup(std::vector<ExitCleanupStep> steps, ExitFailureReporter report);

}  // namespace voxtrel
