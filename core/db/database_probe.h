// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace voxtrel::db {

// What reading a file found that keeps it from serving as the program's database.
struct UnusableDatabase {
  enum class Kind {
    // Not a database of ours (another program's, a folder, random bytes), damaged, or from a newer version:
    // it is kept under another name and the history starts afresh beside it.
    unusable,
    // A file this user may not read or write: it is left as it is and the history lives in the next folder.
    inaccessible,
  };
  Kind kind;
  // Why, in words for the log and the start-up warning ("damaged: database disk image is malformed").
  std::string reason;
};

// Reads the file at `path` without ever writing to it, and says why it cannot be the program's database;
// absent when it can: nothing there yet, an empty file (SQLite makes it a new database), or a database of
// this program's schema (any version up to the current one) that reads whole.
[[nodiscard]] std::optional<UnusableDatabase> probeDatabaseFile(const std::filesystem::path& path);

}  // namespace voxtrel::db
