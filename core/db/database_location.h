// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/directories.h"
#include "async/shared_result.h"

namespace voxtrel::db {

// Where the database lives. No directory and no path (fallbackIndex -1) means an in-memory database.
struct DatabaseBootstrap {
  std::optional<std::filesystem::path> directory;
  std::optional<std::filesystem::path> databasePath;
  int fallbackIndex = -1;
  std::optional<std::filesystem::path> migratedFrom;
  // Shown to the user once the main window opens.
  std::optional<std::string> warning;
};

// Decides the database location once per process: the "db" folder of the first writable data root,
// with a database left by an earlier version copied in from the documents folder, or an in-memory
// database when no root is writable. A file at the database path that is not a database is moved aside.
class DatabaseLocator {
 public:
  static constexpr const char* kDatabaseFileName = "voxtrel_database.sqlite";
  static constexpr const char* kInMemoryWarning = "History is unavailable: no writable data folder was found.";

  explicit DatabaseLocator(const platform::Directories& directories);

  // Every call shares the one pending or finished result.
  [[nodiscard]] async::Task<DatabaseBootstrap> ensureDatabaseReady();

 private:
  struct Migration {
    std::optional<std::filesystem::path> legacyPath;
    std::optional<std::string> error;
  };

  struct Finding;
  struct Prepared;

  // The file-system work, on a worker thread; it logs nothing itself.
  [[nodiscard]] Prepared _prepare() const;
  [[nodiscard]] Migration _migrateLegacyDatabase(const std::filesystem::path& databasePath) const;

  const platform::Directories& _directories;
  async::SharedResult<DatabaseBootstrap> _result;
};

}  // namespace voxtrel::db
