// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/move_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace voxtrel {
namespace fs = std::filesystem;

namespace {
constexpr int kMaxAttempts = 1000;
}

bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL is taken as a missing no-replace flag; other errors keep `errno` for the caller.
  if (errno != EINVAL) return false;
  // A file system without no-replace renames: a hard link fails the same way on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

std::optional<fs::path> moveAside(const fs::path& file, std::string_view suffix) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const fs::path aside =
        file.string() + std::string(suffix) + (attempt == 0 ? std::string() : "." + std::to_string(attempt));
    if (renameWithoutReplacing(file, aside)) return aside;
    // Only a taken name leads to another attempt: with suffix ".bad", "a.bad" is followed by
    // "a.bad.1", up to "a.bad.999".
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace voxtrel
