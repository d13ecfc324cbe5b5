// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/writable_directories.h"

#include <fstream>
#include <system_error>

namespace voxtrel::platform {
namespace fs = std::filesystem;

// Turns folder lookups that may throw into answers a caller can branch on: a failed lookup becomes
// an absent or omitted path, and a folder counts as writable only after a probe file has been
// written and deleted in it.
std::optional<fs::path> documentsPath(const Directories& directories) {
  try {
    return directories.documents();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<fs::path> appDataRoots(const Directories& directories) {
  std::vector<fs::path> roots;
  for (auto lookup : {&Directories::applicationSupport, &Directories::temporary, &Directories::executableFolder}) {
    try {
      roots.push_back((directories.*lookup)());
    } catch (const DirectoryLookupError&) {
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
    // Pushes the two bytes out of the stream's buffer, so that a full disk shows in the test below
    // instead of passing unnoticed when the stream closes.
    out.flush();
    if (!out) return std::nullopt;
  }
  if (!fs::remove(probe, error) || error) return std::nullopt;
  return WritableDirectory{path};
}

}  // namespace voxtrel::platform
