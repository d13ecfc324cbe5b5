// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "logging/log_level.h"
#include "logging/log_value.h"

namespace voxtrel::logging {

// The structured payload of a record: a short fixed message, the area it comes from, named values.
struct LogMessage {
  std::string category;
  std::string message;
  LogFields fields;
};

struct LogRecord {
  LogLevel level = LogLevel::info;
  std::chrono::system_clock::time_point time;
  LogMessage payload;
  // The error's text form and the stack trace; neither is redacted.
  std::optional<std::string> error;
  std::optional<std::string> stackTrace;
};

}  // namespace voxtrel::logging
