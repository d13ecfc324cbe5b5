// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace voxtrel::platform {

// The operating system's release file as its keys and values (NAME, PRETTY_NAME, ID, …), the values
// unquoted. A missing or unreadable file gives no entries, never an error.
using OsRelease = std::map<std::string, std::string, std::less<>>;
[[nodiscard]] OsRelease readOsRelease(const std::filesystem::path& file = "/etc/os-release");

}  // namespace voxtrel::platform
