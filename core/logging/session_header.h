// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "logging/log_directory.h"

namespace voxtrel::logging {

// The key that names the language runtime in the header and in the platform snapshot.
constexpr const char* kRuntimeKey = "cxx";

// What log set-up recorded once: the ten header lines (without "# ") and the log location.
struct LogSession {
  std::vector<std::string> headerLines;
  std::optional<LogLocation> location;
};

[[nodiscard]] const LogSession& logSession();

// Builds the ten lines that open every log file and every run in it, and records them with `location`.
std::vector<std::string> buildSessionHeader(const LogLocation& location);

// The header as the log file shows it: each line after "# ", joined by line feeds.
[[nodiscard]] std::string sessionHeaderText(const std::vector<std::string>& lines);

}  // namespace voxtrel::logging
