// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scoped_logger.h"

namespace voxtrel::testing {

// Appends the lines of each record to a shared list, which the searches read. The sink holds its
// own reference to that list.
ScopedLogger::ScopedLogger()
    : _logger(logging::AppLogger::withSink([lines = _lines](logging::LogLevel, const std::vector<std::string>& record) {
        lines->insert(lines->end(), record.begin(), record.end());
      })),
      _override(*_logger) {}

std::string ScopedLogger::text() const {
  std::string joined;
  for (const auto& line : *_lines) joined += line + '\n';
  return joined;
}

bool ScopedLogger::contains(std::string_view needle) const { return text().find(needle) != std::string::npos; }

// Counts lines, not occurrences: a line holding the needle twice adds one. Unlike contains(), it
// cannot match across a line break.
std::size_t ScopedLogger::count(std::string_view needle) const {
  std::size_t found = 0;
  for (const auto& line : *_lines) found += line.find(needle) != std::string::npos ? 1 : 0;
  return found;
}

}  // namespace voxtrel::testing
