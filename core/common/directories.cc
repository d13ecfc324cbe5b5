// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/directories.h"

#include <fstream>
#include <system_error>

namespace voxtrel {
namespace fs = std::filesystem;

// Turns platform folder lookups and a write test into plain results. A failed lookup becomes an
// absent value or a shorter list, and a folder counts as writable only once a probe file has been
// written and removed in it.
std::optional<fs::path> documentsPath(const platform::Directories& directories) {
  try {
    return directories.documents();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<fs::path> appDataRoots(const platform::Directories& directories) {
  std::vector<fs::path> roots;
  // The order here is the order of the roots returned; other exception types still reach the
  // caller.
  for (auto lookup : {&platform::Directories::applicationSupport, &platform::Directories::temporary,
                      &platform::Directories::executableFolder}) {
    try {
      roots.push_back((directories.*lookup)());
    } catch (const platform::DirectoryLookupError&) {
      // A root that cannot be looked up is simply not offered.
    }
  }
  return roots;
}

std::optional<WritableDirectory> prepareDirectory(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return std::nullopt;
  const fs::path probe = path / ".write_probe";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out << "ok";
    out.flush();
    // Checked after the flush, since a buffered write can fail only then.
    if (!out) return std::nullopt;
  }
  if (!fs::remove(probe, error) || error) return std::nullopt;
  return WritableDirectory{path};
}

}  // namespace voxtrel
