// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/diagnostic_summary.h"

#include <algorithm>
#include <system_error>

#include "common/read_file.h"
#include "common/text_parsing.h"
#include "common/time_format.h"
#include "common/utf8.h"
#include "logging/rotating_file_output.h"

namespace voxtrel::logging {
// Builds a plain-text report from the log folder: title and time, the session header, then the
// tail of the current log file. The tail is cut from the whole file or, on request, from the part
// after the last session header, found by searching backwards. For "a", "# app=1", "# x", "b" that
// part is just "b". Log files are listed separately, for callers that want them whole.
std::vector<std::string> currentSessionLines(const std::vector<std::string>& lines) {
  const auto header =
      std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return line.starts_with("# app="); });
  if (header == lines.rend()) return lines;
  auto first = header.base();  // the line after "# app="
  while (first != lines.end() && first->starts_with("# ")) ++first;
  return {first, lines.end()};
}

std::vector<std::filesystem::path> listLogFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  // A folder that cannot be opened counts as having no logs rather than as a failure.
  if (error) return files;
  for (const auto& entry : entries) {
    if (entry.is_regular_file(error) && entry.path().string().ends_with(".log")) files.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string buildDiagnosticSummary(const std::filesystem::path& folder, const std::vector<std::string>& headerLines,
                                   const DiagnosticSummaryOptions& options,
                                   std::chrono::system_clock::time_point generatedAt) {
  std::string summary = "Voxtrel diagnostic summary\n";
  summary += "generated=" + formatUtcTimestamp(generatedAt) + "\n";
  for (const auto& line : headerLines) summary += line + "\n";

  const std::filesystem::path latest = folder / RotatingFileOutput::kCurrentFileName;
  std::error_code error;
  if (!std::filesystem::exists(latest, error)) {
    summary += "--- latest.log not found ---\n";
    return summary;
  }
  std::vector<std::string> lines =
      splitLines(toValidUtf8(readWholeFile(latest, RotatingFileOutput::kLargestReadBytes)));
  if (options.currentSessionOnly) lines = currentSessionLines(lines);
  const std::size_t considered = lines.size();
  // Capping at the lines available keeps the subtraction in the loop below from wrapping: 250
  // lines with a tail of 100 start at index 150, 30 lines start at 0.
  const std::size_t shown = std::min(considered, options.tailLines);
  summary += "--- latest.log (" + std::string(options.currentSessionOnly ? "current session " : "last ") +
             std::to_string(shown) + " of " + std::to_string(considered) + " lines) ---\n";
  for (std::size_t i = considered - shown; i < considered; ++i) summary += lines[i] + "\n";
  return summary;
}

}  // namespace voxtrel::logging
