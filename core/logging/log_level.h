// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace voxtrel::logging {

enum class LogLevel { trace, debug, info, warning, error, fatal };

// The name a log line shows for each level, and the lower-case identifier used in records about levels.
constexpr std::array<std::string_view, 6> kLevelPrintedNames{"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL"};
constexpr std::array<std::string_view, 6> kLevelIdentifiers{"trace", "debug", "info", "warning", "error", "fatal"};

constexpr std::string_view printedName(LogLevel level) { return kLevelPrintedNames[static_cast<int>(level)]; }
constexpr std::string_view identifier(LogLevel level) { return kLevelIdentifiers[static_cast<int>(level)]; }

}  // namespace voxtrel::logging
