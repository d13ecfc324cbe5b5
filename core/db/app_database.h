#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database_location.h"
#include "db/table_rows.h"
#include "async/subscription.h"
#include "async/task.h"

namespace voxtrel::db {

// The program's SQLite database: the QSO log, the DXCC prefix cache and the event log of every run.
// Creating it costs nothing; the connection opens at the first query, once the location is known. Every
// statement runs on the database's own worker thread, one at a time, and is awaited from the loop.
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

 private:
  struct Shared;
  std::shared_ptr<Shared> _shared;
};

}  // namespace voxtrel::db
