// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/log_directory.h"

#include <vector>

#include "platform/writable_directories.h"

namespace voxtrel::logging {
namespace fs = std::filesystem;

namespace {

// Chooses the log folder: candidates are gathered in order of preference, leaving out those whose
// lookup fails, and the first that can be prepared wins.
std::vector<fs::path> candidateDirectories(const platform::Directories& directories) {
  std::vector<fs::path> candidates;
  const auto add = [&](auto lookup, const char* subfolder) {
    try {
      candidates.push_back(lookup() / subfolder);
    } catch (const platform::DirectoryLookupError&) {
      // Left out: a folder that cannot even be named cannot hold the log.
    }
  };
  add([&] { return directories.applicationSupport(); }, "log");
  add([&] { return directories.temporary(); }, "voxtrel/log");
  add([&] { return directories.executableFolder(); }, "log");
  return candidates;
}

}  // namespace

LogLocation resolveLogDirectory(const platform::Directories& directories) {
  const auto candidates = candidateDirectories(directories);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // The index counts gathered candidates: if the application support lookup failed, the
    // temporary folder has index 0.
    if (platform::prepareDirectory(candidates[i])) return LogLocation{candidates[i], static_cast<int>(i)};
  }
  std::error_code error;
  // If the working directory cannot be read, this path is empty and the result is the relative
  // folder "log".
  fs::path workingDirectory = fs::current_path(error);
  return LogLocation{workingDirectory / "log", static_cast<int>(candidates.size())};
}

}  // namespace voxtrel::logging
