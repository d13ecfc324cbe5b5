// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/directories.h"

namespace voxtrel::platform {

// A folder that has passed the write probe.
struct WritableDirectory {
  std::filesystem::path path;
};

// The user's documents folder, absent when the lookup fails.
[[nodiscard]] std::optional<std::filesystem::path> documentsPath(const Directories& directories);

// Where the program may keep data, most preferred first: the application support folder, the temporary
// folder, the executable's folder. A root whose lookup fails is left out.
[[nodiscard]] std::vector<std::filesystem::path> appDataRoots(const Directories& directories);

// Creates the folder if needed and proves it writable by writing and deleting ".write_probe".
// Absent on any file-system error.
[[nodiscard]] std::optional<WritableDirectory> prepareDirectory(const std::filesystem::path& path);

}  // namespace voxtrel::platform
