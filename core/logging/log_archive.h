// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace voxtrel::logging {

class LogArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "voxtrel-diagnostics-YYYYMMDD-HHMMSS.zip" in local time.
[[nodiscard]] std::string diagnosticArchiveName(std::chrono::system_clock::time_point now);

// Writes a ZIP archive to `target`: "diagnostic-summary.txt" holding `summary`, then "logs/<name>" for each
// of `logFiles` with its bytes, all deflated with UTF-8 names, mode 0644 and `now` as their time. The
// archive is written beside the target and renamed over it once it is on disk, so a failure never leaves
// half an archive in place of an older one. Raises `LogArchiveError` (or a file-system error).
void writeLogArchive(const std::filesystem::path& target, const std::string& summary,
                     const std::vector<std::filesystem::path>& logFiles, std::chrono::system_clock::time_point now);

}  // namespace voxtrel::logging
