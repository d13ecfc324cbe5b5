// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "platform/directories.h"

namespace voxtrel::logging {

// The chosen log folder and its place among the candidates (the candidate count for the last resort).
struct LogLocation {
  std::filesystem::path directory;
  int fallbackIndex = 0;
};

// The first of the application support, temporary and executable folders (each + its log subfolder)
// that passes a write probe; else the working directory's "log" folder, unprobed.
[[nodiscard]] LogLocation resolveLogDirectory(const platform::Directories& directories);

}  // namespace voxtrel::logging
