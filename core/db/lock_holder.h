// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace voxtrel::db {

// The program that holds a lock on an SQLite database (its own file, or the shared-memory file of its
// write-ahead log) in words for the user: "sqlite3, process 4711". Absent when no other process holds one,
// or the system does not say who.
//
// Closing any descriptor of a file drops every lock this process holds on it, so this must not be asked
// while this process has the database open.
[[nodiscard]] std::optional<std::string> lockHolderOf(const std::filesystem::path& database);

}  // namespace voxtrel::db
