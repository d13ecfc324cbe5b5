// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace voxtrel::crash {

// Parameters in the order they were collected.
using ParameterList = std::vector<std::pair<std::string, std::string>>;

// Everything known about one caught error, collected when it was caught.
struct CrashReport {
  std::exception_ptr error;
  std::string errorType;  // the runtime type's name
  std::string errorText;  // "<type>: <what>"
  std::optional<std::string> stackTrace;
  std::chrono::system_clock::time_point caughtAt;
  ParameterList deviceParameters;
  ParameterList applicationParameters;
  // What the window toolkit said along with the error, when it came from a toolkit callback.
  std::optional<std::string> frameworkDetails;
  std::string platform = "linux";
};

// What became of sending a report.
enum class CrashReportOutcome { disabled, created, duplicate, failed };

}  // namespace voxtrel::crash
