// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>
#include <string>

namespace voxtrel::logging {

// The calling thread's stack now, one frame a line: "#0 function at file:line" (demangled; file and line
// where debug information has them). `skip` leaves out that many innermost frames.
[[nodiscard]] std::string captureStackTrace(int skip = 0);

// The stack where `error` was thrown. Every throw in the program records its stack (a bounded number of
// the most recent are kept), so the trace travels with the error through co_await and rethrows. Absent for
// an error thrown outside our code's reach or long since forgotten.
[[nodiscard]] std::optional<std::string> stackTraceOf(const std::exception& error);
[[nodiscard]] std::optional<std::string> stackTraceOf(const std::exception_ptr& error);

}  // namespace voxtrel::logging
