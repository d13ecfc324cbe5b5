// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"

namespace voxtrel::testing {

// Routes every record to memory for the length of a test, then restores the logger before it. Records
// appear as the lines the log file would hold.
class ScopedLogger {
 public:
  ScopedLogger();

  [[nodiscard]] std::string text() const;
  [[nodiscard]] bool contains(std::string_view needle) const;
  [[nodiscard]] std::size_t count(std::string_view needle) const;
  [[nodiscard]] const std::vector<std::string>& lines() const { return *_lines; }
  void clear() { _lines->clear(); }
  [[nodiscard]] logging::AppLogger& logger() { return *_logger; }

 private:
  std::shared_ptr<std::vector<std::string>> _lines = std::make_shared<std::vector<std::string>>();
  std::unique_ptr<logging::AppLogger> _logger;
  logging::ScopedLoggerOverride _override;
};

}  // namespace voxtrel::testing
