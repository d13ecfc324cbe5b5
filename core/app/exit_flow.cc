// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/exit_flow.h"

#include <stdexcept>

#include "async/with_timeout.h"

namespace voxtrel {

// Turns each way a step can go wrong, a throw while starting, a throw while running or a timeout,
// into one `failure`, reported after the try block. The steps are held by value, so names and
// actions outlast the waits.
async::Task<void> runBoundedExitCleanup(std::vector<ExitCleanupStep> steps, ExitFailureReporter report) {
  for (auto& step : steps) {
    std::exception_ptr failure;
    try {
      async::Task<void> action = step.action();
      if (!co_await async::withTimeout(std::move(action), step.limit)) {
        failure = std::make_exception_ptr(std::runtime_error(step.name + " did not finish in time"));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      try {
        report(step.name, failure);
      } catch (...) {
        // Reporting is best effort; the exit goes on.
      }
    }
  }
}

}  // namespace voxtrel
