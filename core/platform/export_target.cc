// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/export_target.h"

#include <unistd.h>

namespace voxtrel::platform {
namespace fs = std::filesystem;
namespace {

// Both paths are resolved through existing links first, then compared part by part, so
// "/data/app2/x" is not taken to be inside "/data/app" as a plain text prefix would have it. The
// folder itself counts as inside.
bool isInside(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  const fs::path inner = fs::weakly_canonical(file, error);
  if (error) return false;
  const fs::path outer = fs::weakly_canonical(folder, error);
  if (error || outer.empty()) return false;
  auto step = inner.begin();
  for (const auto& part : outer) {
    if (step == inner.end() || *step != part) return false;
    ++step;
  }
  return true;
}

}  // namespace

std::optional<std::string> exportTargetProblem(const fs::path& given, const std::vector<fs::path>& ownFolders) {
  // A path ending in a slash, such as "out/", has no file name and stops here.
  if (given.empty() || !given.has_filename()) return "no file name given";
  std::error_code error;
  const fs::path target = fs::absolute(given, error);
  if (error) return "cannot tell where " + given.string() + " is: " + error.message();
  const std::string name = target.string();
  // The status of the name itself is read, not of what a link points to; otherwise a link to a
  // regular file would pass as that file.
  switch (fs::symlink_status(target, error).type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
      break;
    case fs::file_type::directory:
      return name + " is a folder";
    case fs::file_type::symlink:
      return name + " is a symbolic link, which an export would replace by a file";
    default:
      return name + " is not a regular file (a device, a FIFO or a socket)";
  }
  for (const auto& folder : ownFolders) {
    if (isInside(target, folder))
      return name + " is inside Voxtrel's own folder " + folder.string() + ", where its history, settings and logs are";
  }
  // A missing folder is made by the export, inside the nearest one that exists.
  fs::path folder = target.parent_path();
  // With only "/home/a" present, "/home/a/x/y/out.txt" climbs from "y" to "x" to "/home/a", and
  // the checks below judge that folder. The climb ends at the root at the latest.
  while (fs::status(folder, error).type() == fs::file_type::not_found && folder.has_relative_path())
    folder = folder.parent_path();
  if (!fs::is_directory(folder, error)) return folder.string() + " is not a folder";
  // Making an entry in a folder needs both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder.string() + " cannot be written";
  return std::nullopt;
}

}  // namespace voxtrel::platform
