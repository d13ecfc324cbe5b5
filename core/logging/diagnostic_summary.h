// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace voxtrel::logging {

struct DiagnosticSummaryOptions {
  // Only the lines after the last session header of the file.
  bool currentSessionOnly = false;
  std::size_t tailLines = 100;
};

// The lines of the current session: everything after the last "# app=" line and the header lines that
// follow it; all lines when the file has no header.
[[nodiscard]] std::vector<std::string> currentSessionLines(const std::vector<std::string>& lines);

// The files directly in `folder` whose names end in ".log", by full path; none when the folder is missing.
[[nodiscard]] std::vector<std::filesystem::path> listLogFiles(const std::filesystem::path& folder);

// The summary text: title, generation time, the session header lines and the tail of "latest.log" in
// `folder`. Reads the file; text that is not UTF-8 is shown with replacement characters.
[[nodiscard]] std::string buildDiagnosticSummary(const std::filesystem::path& folder,
                                                 const std::vector<std::string>& headerLines,
                                                 const DiagnosticSummaryOptions& options,
                                                 std::chrono::system_clock::time_point generatedAt);

}  // namespace voxtrel::logging
