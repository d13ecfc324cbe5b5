// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log_record.h"

namespace voxtrel::logging {

// Renders a record as the lines of the log format: one key=value first line, then the error line and
// the indented stack trace lines, if any.
class AppLogPrinter {
 public:
  [[nodiscard]] std::vector<std::string> log(const LogRecord& record) const;

  // Backslash and double quote escaped, carriage returns dropped, line feeds shown as \n; any other control
  // but the tab, a text-direction or invisible character and a byte of no character shown as its escape
  // ("\x1B", "\u202E"), so that text from outside can neither break a record's line nor disguise it.
  static void escape(std::string_view text, std::string& out);
  [[nodiscard]] static std::string escape(std::string_view text);
};

}  // namespace voxtrel::logging
