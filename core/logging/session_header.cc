// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/session_header.h"

#include <system_error>

#include "logging/redaction.h"
#include "platform/package_info.h"
#include "platform/xdg_directories.h"

namespace voxtrel::logging {
namespace fs = std::filesystem;

namespace {

// Gathers facts about the program, system and folders into header lines and formats them for the
// log. buildSessionHeader() also stores the lines in one process-wide record, which logSession()
// exposes by reference; it is empty until the first build.
LogSession& session() {
  static LogSession state;
  return state;
}

std::string executablePath() {
  std::error_code error;
  // The link names the running binary; if it cannot be read, the path is left empty.
  const auto path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace

const LogSession& logSession() { return session(); }

std::vector<std::string> buildSessionHeader(const LogLocation& location) {
  const auto package = platform::packageInfo();
  const auto system = platform::systemInfo();
  std::error_code error;
  // With an error code, a deleted working directory does not throw.
  const auto workingDirectory = fs::current_path(error);
  std::vector<std::string> lines{
      "app=" + package.name + " version=" + package.version + "+" + package.buildNumber,
      std::string(kRuntimeKey) + "=" + system.runtimeVersion,
      "os=linux " + system.osVersion,
      "arch=" + system.architecture,
      "processors=" + std::to_string(system.processors),
      "locale=" + system.locale,
      "tz=" + system.timeZone,
      "exe=" + redactPath(executablePath()),
      "cwd=" + redactPath(workingDirectory.string()),
      "log_dir=" + redactPath(location.directory.string()) +
          " fallback_index=" + std::to_string(location.fallbackIndex),
  };
  // Each build replaces the record, also for holders of an earlier reference.
  session() = LogSession{lines, location};
  return lines;
}

std::string sessionHeaderText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    // Separates without a trailing line feed: "a", "b" become "# a\n# b".
    if (!text.empty()) text += '\n';
    text += "# " + line;
  }
  return text;
}

}  // namespace voxtrel::logging
