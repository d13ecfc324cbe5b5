// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/broadcast.h"
#include "async/subscription.h"
#include "async/task.h"
#include "db/database_health.h"
#include "db/database_location.h"
#include "db/table_rows.h"

namespace voxtrel::db {

// The program's SQLite database: the QSO log, the DXCC prefix cache and the event log of every run.
// Creating it costs nothing; the connection opens at the first query, once the location is known. Every
// statement runs on the database's own worker thread, one at a time, and is awaited from the loop.
//
// Nothing logged is lost to a database that cannot take it: a file in use by another program is waited
// for at start (and for a few seconds at each statement); a QSO or a run's log that still cannot be written
// (the file is in use, the disk is full, the file system read-only) is kept, served by the queries as if it
// were stored, written to the unsaved journal beside the database, and written to the database as soon as
// it takes a write again. What a program that is gone left unsaved is taken in at the next open.
class AppDatabase {
 public:
  using QsoRowsListener = std::function<void(const std::vector<QsoTableData>&)>;

  explicit AppDatabase(std::function<async::Task<DatabaseBootstrap>()> locate);
  // A database at a known place (an empty path: in memory), for tools, tests and benchmarks.
  [[nodiscard]] static std::unique_ptr<AppDatabase> atPath(std::optional<std::filesystem::path> path);
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;
  ~AppDatabase();

  // Inserts one QSO (its id is ignored) and gives back the stored row.
  [[nodiscard]] async::Task<std::optional<QsoTableData>> insertQso(QsoTableData row);
  [[nodiscard]] async::Task<std::vector<QsoTableData>> qsosOfRun(std::string runId);
  [[nodiscard]] async::Task<std::int64_t> countQsosOfRun(std::string runId);
  // Delivers the run's rows now and again after every change to the QSO table, until cancelled.
  [[nodiscard]] async::Subscription watchQsosOfRun(std::string runId, QsoRowsListener listener);

  // All events of a run, in recorded order, in one transaction (ids are ignored).
  [[nodiscard]] async::Task<void> insertEvents(std::vector<EventLogTableData> rows);
  [[nodiscard]] async::Task<std::vector<EventLogTableData>> eventsOfRun(std::string runId);

  [[nodiscard]] async::Task<std::vector<PrefixTableData>> allPrefixes();
  // Deletes every cached prefix row and inserts the new rows, in one transaction (ids are ignored).
  [[nodiscard]] async::Task<void> replacePrefixes(std::vector<PrefixTableData> rows);

  [[nodiscard]] async::Task<int> schemaVersion();

  // Set once the located file could not be opened and the history went to memory instead: what to tell
  // the user.
  [[nodiscard]] const std::optional<std::string>& fallbackWarning() const;
  // Set once the open took in what earlier starts could not save: what to tell the user.
  [[nodiscard]] const std::optional<std::string>& mergedNotice() const;

  // Whether what is logged reaches the file, now and as it changes.
  [[nodiscard]] const DatabaseHealth& health() const;
  [[nodiscard]] async::Broadcast<DatabaseHealth>& healthStream();
  // Tries at once to open the file (when it could not be) and to write what is kept; the program also tries
  // every few seconds by itself while anything is unsaved.
  [[nodiscard]] async::Task<void> tryAgain();
  // The run's QSOs that are not in the file yet.
  [[nodiscard]] async::Task<std::vector<QsoTableData>> unsavedQsosOfRun(std::string runId);

 private:
  struct Shared;
  std::shared_ptr<Shared> _shared;
};

}  // namespace voxtrel::db
