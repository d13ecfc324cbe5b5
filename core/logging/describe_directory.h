// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "logging/log_value.h"

namespace voxtrel::logging {

// For diagnostics: path, type, followed_type, and resolved or resolve_error. Reads the file system.
[[nodiscard]] LogValue::Map describeDirectory(const std::filesystem::path& path);

}  // namespace voxtrel::logging
