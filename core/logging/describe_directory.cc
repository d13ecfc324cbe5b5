// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/describe_directory.h"

#include <system_error>

namespace voxtrel::logging {
namespace fs = std::filesystem;

namespace {

// Describes a path by querying the entry itself, then what it leads to, and finally resolving it
// in full. A link to a folder gives type "link" and followed_type "directory".
std::string entryType(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::not_found:
      return "notFound";
    case fs::file_type::directory:
      return "directory";
    case fs::file_type::symlink:
      return "link";
    case fs::file_type::regular:
      return "file";
    default:
      // Sockets, devices and pipes are files to the user.
      return "file";
  }
}

std::string describeType(const fs::path& path, bool followLinks) {
  std::error_code error;
  const auto status = followLinks ? fs::status(path, error) : fs::symlink_status(path, error);
  // A missing entry can set the error code too; it is let through to become "notFound", leaving
  // "error" for other failures.
  if (error && status.type() != fs::file_type::not_found) return "error";
  return entryType(status);
}

}  // namespace

LogValue::Map describeDirectory(const fs::path& path) {
  LogValue::Map description{
      {"path", path.string()},
      {"type", describeType(path, false)},
      {"followed_type", describeType(path, true)},
  };
  std::error_code error;
  // canonical needs an existing target, so a dangling link ends up with resolve_error.
  const auto resolved = fs::canonical(path, error);
  if (error) {
    description.emplace_back("resolve_error", error.message());
  } else {
    description.emplace_back("resolved", resolved.string());
  }
  return description;
}

}  // namespace voxtrel::logging
