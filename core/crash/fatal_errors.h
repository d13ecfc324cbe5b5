// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "crash/crash_report.h"

namespace voxtrel::crash {

// A crash of an earlier session, found at start-up.
class PreviousSessionCrash : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The crashes nothing can catch. A fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes a fatal
// record with the signal and the raw return addresses straight to the log file, with async-signal-safe
// calls only, leaves a crash marker, and ends the process with the same signal. An unexpected
// std::terminate logs a fatal record with the stack, flushes the log, leaves the marker and aborts.
// `logFile` may move (rotation): it is opened by name when needed.
void installFatalErrorHandlers(const std::filesystem::path& logFile, const std::filesystem::path& marker);

// The crash the marker tells of, as a report for the crash page; the marker is removed. Absent without one.
[[nodiscard]] std::optional<CrashReport> takePreviousCrash(const std::filesystem::path& marker,
                                                           const ParameterList& deviceParameters,
                                                           const ParameterList& applicationParameters);

}  // namespace voxtrel::crash
