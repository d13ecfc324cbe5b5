// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/app_database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include "common/record_bounds.h"
#include "db/lock_holder.h"
#include "db/schema.h"
#include "db/unsaved_journal.h"
#include "logging/log.h"
#include "async/listener_list.h"
#include "async/shared_result.h"
#include "async/worker_pool.h"

namespace voxtrel::db {
namespace {

constexpr const char* kCategory = "db";
// `readQso` reads these columns by position, 0 to 8, so a change of order here must be matched
// there. Both the SELECT and the RETURNING clause of the insert use this list.
constexpr const char* kQsoColumns =
    "id, utc_in_seconds, run_id, station_callsign, callsign, callsign_correct, exchange, exchange_correct, "
    "exchange_sent";

QsoTableData readQso(const SQLite::Statement& row) {
  return QsoTableData{.id = row.getColumn(0).getInt64(),
                      .utcInSeconds = row.getColumn(1).getInt64(),
                      .runId = row.getColumn(2).getString(),
                      .stationCallsign = row.getColumn(3).getString(),
                      .callsign = row.getColumn(4).getString(),
                      .callsignCorrect = row.getColumn(5).getString(),
                      .exchange = row.getColumn(6).getString(),
                      .exchangeCorrect = row.getColumn(7).getString(),
                      .exchangeSent = row.getColumn(8).getString()};
}

// SQLite converts NULL to 0 when an integer is asked for, so the null test must come first to keep
// "absent" apart from a stored 0.
std::optional<std::int64_t> optionalInt(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getInt64();
}

// The variadic bind knows no optional values: an absent one binds NULL.
void bindOptional(SQLite::Statement& statement, int index, const std::optional<std::int64_t>& value) {
  if (value) {
    statement.bind(index, *value);
  } else {
    statement.bind(index);
  }
}

constexpr const char* kEventColumns = "id, run_id, elapsed_ms, event_type, payload, created_at_utc";
constexpr const char* kPrefixColumns = "id, call, dxcc_id, continent, cqz, ituz";

// One reader per row type, each for a statement that selects that table's columns in declared order.
EventLogTableData readEvent(const SQLite::Statement& row) {
  return EventLogTableData{.id = row.getColumn(0).getInt64(),
                           .runId = row.getColumn(1).getString(),
                           .elapsedMs = row.getColumn(2).getInt64(),
                           .eventType = row.getColumn(3).getString(),
                           .payload = row.getColumn(4).getString(),
                           .createdAtUtc = row.getColumn(5).getInt64()};
}

// Positions follow `kPrefixColumns`. The two zone columns may be NULL and come back as absent
// values.
PrefixTableData readPrefix(const SQLite::Statement& row) {
  return PrefixTableData{.id = row.getColumn(0).getInt64(),
                         .call = row.getColumn(1).getString(),
                         .dxccId = row.getColumn(2).getInt64(),
                         .continent = row.getColumn(3).getString(),
                         .cqz = optionalInt(row.getColumn(4)),
                         .ituz = optionalInt(row.getColumn(5))};
}

// Takes each row as it stands, without the bounds check of `readRunRows`; the prefix table is read
// this way.
template <class Row, class Reader>
std::vector<Row> readAll(SQLite::Statement& query, Reader read) {
  std::vector<Row> rows;
  while (query.executeStep()) rows.push_back(read(query));
  return rows;
}

// A recorded event is a caller and how he was heard: a few kilobytes.
constexpr std::size_t kMaxEventPayloadBytes = 64 * 1024;

// Rows beyond what a run writes are damage: skipped, with a warning, so the rest of the history is used and
// one hostile row costs nothing.
bool isRunRow(const QsoTableData& row) {
  // The limit is in milliseconds and the column in seconds, hence the division. Zero and the limit
  // itself are both accepted.
  return row.utcInSeconds >= 0 && row.utcInSeconds <= kMaxRunMs / 1000 && withinChars(row.callsign, kMaxCallChars) &&
         withinChars(row.callsignCorrect, kMaxCallChars) && withinChars(row.stationCallsign, kMaxCallChars) &&
         withinChars(row.exchange, kMaxExchangeChars) && withinChars(row.exchangeCorrect, kMaxExchangeChars) &&
         withinChars(row.exchangeSent, kMaxExchangeChars);
}

// Only the payload is measured, in bytes: 65536 pass and 65537 do not.
bool isRunRow(const EventLogTableData& row) { return row.payload.size() <= kMaxEventPayloadBytes; }

// A skipped row stays in the table and is reported again at the next read. The result can
// therefore be shorter than the number of stored rows, and it is empty when nothing matches.
template <class Row, class Reader>
std::vector<Row> readRunRows(SQLite::Statement& query, Reader read, const char* table) {
  std::vector<Row> rows;
  while (query.executeStep()) {
    Row row = read(query);
    if (isRunRow(row)) {
      rows.push_back(std::move(row));
    } else {
      logging::log().warn("stored row beyond what a run writes, skipped", kCategory,
                          {.fields = {{"table", table}, {"id", row.id}}});
    }
  }
  return rows;
}

// `orderBy` becomes part of the SQL text, because an ordering cannot be bound as a parameter; pass
// fixed text such as "id ASC" only. The run id is bound, so it may hold any characters.
std::vector<QsoTableData> selectQsos(SQLite::Database& database, const std::string& orderBy, const std::string& runId) {
  SQLite::Statement query(
      database, std::string("SELECT ") + kQsoColumns + " FROM qso_table WHERE run_id = ? ORDER BY " + orderBy);
  query.bind(1, runId);
  return readRunRows<QsoTableData>(query, readQso, "qso_table");
}

// SQLite keeps its temporary files in the user's temporary folder; set once, before any file database.
void setTemporaryDirectoryOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A directory that is already set is kept.
    if (sqlite3_temp_directory == nullptr) {
      const char* tmp = std::getenv("TMPDIR");
      // The string comes from SQLite's own allocator because SQLite may free this global itself.
      // Only an absolute TMPDIR is taken: "/var/tmp" is used as it is, while "tmp", an empty value
      // or an unset variable gives "/tmp".
      sqlite3_temp_directory = sqlite3_mprintf("%s", tmp != nullptr && *tmp == '/' ? tmp : "/tmp");
    }
  });
}

// How long a start waits for a database that another program holds, and how long a statement waits for a
// lock before what it writes is kept for later instead.
constexpr auto kOpenWait = std::chrono::seconds(15);
constexpr auto kOpenRetryEvery = std::chrono::milliseconds(250);
constexpr int kStatementBusyMs = 3000;
// While anything is unsaved, how often the program tries again by itself.
constexpr auto kSaveRetryEvery = std::chrono::seconds(5);

constexpr const char* kInUse = "the log database is in use by another program";

bool isBusy(const SQLite::Exception& error) {
  const int code = error.getErrorCode();
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Why a write did not reach the file, in the user's words where SQLite's code says, else in SQLite's.
std::string reasonOf(const SQLite::Exception& error) {
  switch (error.getErrorCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kInUse;
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return "the log database cannot be written (the file or its file system is read-only)";
    default:
      return std::string("the log database cannot be written: ") + error.what();
  }
}

// A row the file may already hold (a journal merged once, then again after a kill before it was removed) is
// not added twice: no run logs the same QSO twice in one second.
void insertQsoOnce(SQLite::Database& database, const QsoTableData& row) {
  SQLite::Statement insert(database,
                           "INSERT INTO qso_table (utc_in_seconds, run_id, station_callsign, callsign, "
                           "callsign_correct, exchange, exchange_correct, exchange_sent) "
                           "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8 WHERE NOT EXISTS (SELECT 1 FROM qso_table WHERE "
                           "utc_in_seconds = ?1 AND run_id = ?2 AND callsign = ?4 AND callsign_correct = ?5 AND "
                           "exchange = ?6 AND exchange_correct = ?7)");
  SQLite::bind(insert, row.utcInSeconds, row.runId, row.stationCallsign, row.callsign, row.callsignCorrect,
               row.exchange, row.exchangeCorrect, row.exchangeSent);
  insert.exec();
}

void insertEventRows(SQLite::Database& database, const std::vector<EventLogTableData>& rows) {
  SQLite::Statement insert(database,
                           "INSERT INTO event_log_table (run_id, elapsed_ms, event_type, payload, created_at_utc) "
                           "VALUES (?, ?, ?, ?, ?)");
  for (const auto& row : rows) {
    SQLite::bind(insert, row.runId, row.elapsedMs, row.eventType, row.payload, row.createdAtUtc);
    insert.exec();
    insert.reset();
  }
}

// A run's log goes in whole, once: a run that has events in the file already has its log there.
void insertEventsOnce(SQLite::Database& database, const std::vector<EventLogTableData>& rows) {
  if (rows.empty()) return;
  SQLite::Statement present(database, "SELECT COUNT(*) FROM event_log_table WHERE run_id = ?");
  present.bind(1, rows.front().runId);
  present.executeStep();
  if (present.getColumn(0).getInt64() == 0) insertEventRows(database, rows);
}

void insertRecords(SQLite::Database& database, const UnsavedRecords& records) {
  SQLite::Transaction transaction(database);
  for (const auto& qso : records.qsos) insertQsoOnce(database, qso);
  for (const auto& batch : records.eventBatches) insertEventsOnce(database, batch);
  transaction.commit();
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Everything that outlives a single call: the connection, the watchers and the worker. Detached work
// holds it by shared pointer, so closing the program mid-query never leaves a dangling owner.
struct AppDatabase::Shared {
  // Told by SQLite (on the worker thread) that a QSO row changed; one refresh is posted per burst.
  struct ChangeHook {
    async::EventLoop* loop = nullptr;
    // Weak, because `Shared` owns the connection that holds this hook; a strong pointer would form
    // a cycle and keep both alive forever.
    std::weak_ptr<Shared> shared;
    // Atomic because the worker thread sets it and the loop clears it.
    std::atomic<bool> refreshPosted{false};
  };
  struct Connection {
    SQLite::Database database;
    Connection(const std::string& path, int flags) : database(path, flags) {}
  };
  struct Watcher {
    std::string runId;
    QsoRowsListener listener;
    // True while a `refresh` of this watcher is under way. A second one then only sets
    // `changedMeanwhile`, which makes the first query again.
    bool refreshing = false;
    bool changedMeanwhile = false;
  };
  using WatcherEntry = async::ListenerList<Watcher>::EntryPtr;

  // What only the worker thread touches: which connection the statements use, and what the file has not
  // taken yet.
  struct Saving {
    std::shared_ptr<Connection> connection;
    // The file the log belongs in; absent when there is none (no writable folder).
    std::optional<std::filesystem::path> file;
    bool fileOpen = false;
    std::string reason;
    std::optional<std::string> holder;
    UnsavedRecords unsaved;
    std::unique_ptr<UnsavedJournal> journal;
    bool journalled = true;
    std::int64_t lastQsoId = 0;
    // The last rows read of one run, served with what is unsaved while the file cannot even be read.
    std::string lastReadRun;
    std::vector<QsoTableData> lastRead;
    DatabaseHealth reported;
  };

  std::function<async::Task<DatabaseBootstrap>()> locate;
  std::unique_ptr<async::SharedResult<void>> opened;
  std::optional<std::string> fallbackWarning;
  std::optional<std::string> mergedNotice;
  DatabaseHealth health;
  async::Broadcast<DatabaseHealth> healthStream;
  bool retrying = false;
  async::ListenerList<Watcher> watchers;
  ChangeHook hook;
  Saving saving;
  // Declared last, destroyed first: no statement runs once the rest is gone.
  async::WorkerPool worker{1};

  template <class Work>
  static auto run(std::shared_ptr<Shared> shared, Work work)
      -> async::Task<std::invoke_result_t<Work&, SQLite::Database&>> {
    co_await shared->opened->get();
    // Named, not a temporary inside the co_await: the compiler destroys such a temporary twice.
    auto onConnection = [work = std::move(work)](Saving& saving) mutable { return work(saving.connection->database); };
    co_return co_await onSaving(shared, std::move(onConnection));
  }

  // Work on the worker thread with what only it touches; the connection is the one in use when it runs.
  // The awaiting task holds `shared` until the work is done, so the work itself holds none: the last owner
  // must never be let go on the worker thread, which cannot end itself.
  template <class Work>
  static auto onSaving(std::shared_ptr<Shared> shared, Work work) -> async::Task<std::invoke_result_t<Work&, Saving&>> {
    auto onThread = [saving = &shared->saving, work = std::move(work)]() mutable { return work(*saving); };
    co_return co_await async::onWorker(shared->worker, std::move(onThread));
  }

  static std::shared_ptr<Connection> connect(const std::optional<std::filesystem::path>& path) {
    if (path) setTemporaryDirectoryOnce();
    auto connection = std::make_shared<Connection>(path ? path->string() : std::string(":memory:"),
                                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (path) {
      // The write-ahead log makes a QSO insert cheap without giving up a committed row on a crash.
      connection->database.exec("PRAGMA journal_mode = WAL");
      connection->database.exec("PRAGMA synchronous = NORMAL");
    }
    migrateSchema(connection->database);
    // From now on a lock another program holds for a moment is waited for rather than costing a write.
    connection->database.setBusyTimeout(kStatementBusyMs);
    return connection;
  }

  // Runs on the worker: a connection for `file` put in use, and what earlier starts left unsaved taken in.
  void useFile(std::shared_ptr<Connection> connection) {
    if (saving.connection) sqlite3_update_hook(saving.connection->database.getHandle(), nullptr, nullptr);
    sqlite3_update_hook(connection->database.getHandle(), &Shared::onRowChanged, &hook);
    saving.connection = std::move(connection);
    saving.fileOpen = true;
    saving.holder.reset();
  }

  // Runs on the worker. Takes what programs that are gone left in their journals; says how many QSOs.
  std::size_t takeLeftJournals() {
    std::size_t taken = 0;
    if (!saving.journal) return taken;
    for (auto& left : saving.journal->takeLeft()) {
      try {
        insertRecords(saving.connection->database, left.records());
      } catch (const SQLite::Exception& error) {
        // Stays where it is for the next start.
        logging::log().warn("unsaved journal not taken", kCategory,
                            {.error = error, .fields = {{"file", left.path().string()}}});
        continue;
      }
      taken += left.records().qsos.size();
      left.remove();
    }
    return taken;
  }

  // Runs on the worker. Writes what is kept to the file, oldest first, all or nothing.
  bool flush() {
    if (!saving.fileOpen) return false;
    if (saving.unsaved.empty()) return true;
    try {
      insertRecords(saving.connection->database, saving.unsaved);
    } catch (const SQLite::Exception& error) {
      saving.reason = reasonOf(error);
      return false;
    }
    logging::log().info("unsaved log written", kCategory,
                        {{"qsos", static_cast<std::int64_t>(saving.unsaved.qsos.size())},
                         {"runLogs", static_cast<std::int64_t>(saving.unsaved.eventBatches.size())}});
    saving.unsaved = {};
    if (saving.journal) saving.journal->clear();
    saving.journalled = true;
    return true;
  }

  // Runs on the worker: opens the file where it could not be, then writes what is kept.
  void trySave() {
    if (!saving.fileOpen && saving.file) {
      try {
        useFile(connect(saving.file));
        const std::size_t taken = takeLeftJournals();
        logging::log().info("database opened", kCategory,
                            {{"path", saving.file->string()},
                             {"schema_version", kSchemaVersion},
                             {"unsaved_taken", static_cast<std::int64_t>(taken)}});
      } catch (const SQLite::Exception& error) {
        saving.reason = isBusy(error) ? kInUse : std::string("the log database cannot be opened: ") + error.what();
        saving.holder = isBusy(error) ? lockHolderOf(*saving.file) : std::nullopt;
      } catch (const std::exception& error) {
        saving.reason = std::string("the log database cannot be opened: ") + error.what();
      }
    }
    (void)flush();
  }

  // Runs on the worker. Keeps a QSO the file did not take, with an id after every one it has.
  QsoTableData keep(QsoTableData row) {
    std::int64_t last = saving.lastQsoId;
    if (saving.fileOpen) {
      try {
        last = std::max(last,
                        saving.connection->database.execAndGet("SELECT IFNULL(MAX(id), 0) FROM qso_table").getInt64());
      } catch (const SQLite::Exception&) {
        // Then after the last one this program saw.
      }
    }
    for (const auto& kept : saving.unsaved.qsos) last = std::max(last, kept.id);
    row.id = last + 1;
    saving.lastQsoId = row.id;
    saving.unsaved.qsos.push_back(row);
    const bool journalled = saving.journal && saving.journal->append(row);
    saving.journalled = saving.journalled && journalled;
    return row;
  }

  // Runs on the worker: the run's rows in the file (or, while it cannot be read, as last read) and those
  // it has not taken yet, in the order they were logged.
  std::vector<QsoTableData> rowsOfRun(const std::string& runId) {
    std::vector<QsoTableData> rows;
    try {
      rows = selectQsos(saving.connection->database, "id ASC", runId);
      saving.lastReadRun = runId;
      saving.lastRead = rows;
    } catch (const SQLite::Exception&) {
      if (saving.unsaved.empty() || saving.lastReadRun != runId) throw;
      rows = saving.lastRead;
    }
    for (const auto& kept : saving.unsaved.qsos) {
      if (kept.runId == runId) rows.push_back(kept);
    }
    return rows;
  }

  // Runs on the worker: tells the loop how saving stands when that changed.
  void report() {
    DatabaseHealth now;
    if (!saving.fileOpen || !saving.unsaved.empty()) {
      now = DatabaseHealth{.state = DatabaseHealth::State::unsaved,
                           .reason = saving.reason,
                           .holder = saving.holder,
                           .unsavedQsos = saving.unsaved.qsos.size(),
                           .journalled = saving.journal != nullptr && saving.journalled};
    }
    if (now == saving.reported) return;
    saving.reported = now;
    hook.loop->post([weak = hook.shared, now] {
      if (const auto owner = weak.lock()) owner->publish(now);
    });
  }

  void publish(const DatabaseHealth& now) {
    const bool wasUnsaved = health.state == DatabaseHealth::State::unsaved;
    health = now;
    healthStream.add(now);
    if (now.state == DatabaseHealth::State::unsaved) {
      logging::log().warn("log not saved", kCategory,
                          {.fields = {{"reason", now.reason},
                                      {"unsaved_qsos", static_cast<std::int64_t>(now.unsavedQsos)},
                                      {"journalled", now.journalled}}});
    } else if (wasUnsaved) {
      logging::log().info("log saved again", kCategory);
    }
  }

  static async::Task<void> saveAgain(std::shared_ptr<Shared> shared) {
    auto save = [owner = shared.get()](Saving&) {
      owner->trySave();
      owner->report();
      return true;
    };
    (void)co_await onSaving(shared, std::move(save));
    // Whatever the file took may change the rows a screen shows (ids, and the file's own rows).
    shared->postRefresh();
  }

  // While anything is unsaved the program tries again every few seconds, so a disk that has room again or
  // a lock that is let go costs the operator nothing.
  static void keepTrying(const std::shared_ptr<Shared>& shared) {
    if (shared->retrying || shared->health.state != DatabaseHealth::State::unsaved || !shared->saving.file) return;
    shared->retrying = true;
    [](std::weak_ptr<Shared> weak) -> async::Task<void> {
      while (true) {
        co_await async::sleep(kSaveRetryEvery);
        auto owner = weak.lock();
        if (!owner) co_return;
        if (owner->health.state != DatabaseHealth::State::unsaved) {
          owner->retrying = false;
          co_return;
        }
        co_await saveAgain(owner);
      }
    }(shared)
                                          .detach();
  }

  static async::Task<void> open(std::shared_ptr<Shared> shared) {
    shared->hook.loop = &async::mainLoop();
    shared->hook.shared = shared;
    async::Task<DatabaseBootstrap> locating = shared->locate();
    DatabaseBootstrap bootstrap = co_await locating;
    const std::optional<std::filesystem::path> path = bootstrap.databasePath;
    if (!path) {
      auto inMemory = [owner = shared.get()](Saving& saving) {
        saving.connection = connect(std::nullopt);
        saving.reason = "no writable data folder was found";
        saving.journalled = false;
        owner->report();
        return true;
      };
      (void)co_await onSaving(shared, std::move(inMemory));
      logging::log().info("database opened", kCategory, {{"path", "memory"}, {"schema_version", kSchemaVersion}});
      keepTrying(shared);
      co_return;
    }
    auto prepare = [path](Saving& saving) {
      saving.file = path;
      saving.journal = std::make_unique<UnsavedJournal>(path->parent_path());
      return true;
    };
    (void)co_await onSaving(shared, std::move(prepare));

    // A database another program holds is waited for, saying so, before the log is kept elsewhere.
    const auto deadline = async::mainLoop().monotonicNow() + kOpenWait;
    std::exception_ptr failure;
    std::string reason;
    while (true) {
      // The connection that opens is the one put in use: the file is opened and checked once.
      auto attempt = [owner = shared.get(), path](Saving&) -> std::optional<std::string> {
        try {
          owner->useFile(connect(path));
          return std::nullopt;
        } catch (const SQLite::Exception& error) {
          if (isBusy(error)) return lockHolderOf(*path).value_or(std::string());
          throw;
        }
      };
      std::optional<std::string> busyHolder;
      try {
        busyHolder = co_await onSaving(shared, attempt);
      } catch (const std::exception& error) {
        failure = std::current_exception();
        reason = std::string("the log database cannot be opened: ") + error.what();
        break;
      }
      if (!busyHolder) break;
      if (async::mainLoop().monotonicNow() >= deadline) {
        reason = kInUse;
        failure = std::make_exception_ptr(
            std::runtime_error(std::string(kInUse) + (busyHolder->empty() ? "" : " (" + *busyHolder + ")")));
        break;
      }
      shared->publish(DatabaseHealth{.state = DatabaseHealth::State::waiting,
                                     .reason = kInUse,
                                     .holder = busyHolder->empty() ? std::nullopt : busyHolder});
      co_await async::sleep(kOpenRetryEvery);
    }

    if (failure) {
      // The file passed the start-up probe yet cannot be opened now (another program holds it, it is from
      // a newer version, it fails in a way reading does not show). A run must never stop over its history:
      // it goes on in memory, and what it logs is kept in the journal until the file takes it.
      logging::log().error("database could not be opened, using an in-memory database", kCategory,
                           {.error = failure, .fields = {{"path", path->string()}}});
      shared->fallbackWarning =
          "History is kept only until Voxtrel closes: the database " + path->string() + " could not be opened.";
      auto inMemory = [owner = shared.get(), reason, path](Saving& saving) {
        saving.connection = connect(std::nullopt);
        saving.reason = reason;
        if (reason == kInUse) saving.holder = lockHolderOf(*path);
        owner->report();
        return true;
      };
      (void)co_await onSaving(shared, std::move(inMemory));
      keepTrying(shared);
      co_return;
    }
    auto openFile = [owner = shared.get()](Saving&) {
      const std::size_t taken = owner->takeLeftJournals();
      owner->report();
      return taken;
    };
    const std::size_t taken = co_await onSaving(shared, std::move(openFile));
    if (taken > 0) {
      shared->mergedNotice = plural(taken, "QSO", "QSOs") + " logged while the log could not be saved " +
                             (taken == 1 ? "was" : "were") + " written to it now.";
    }
    if (shared->health.state != DatabaseHealth::State::saving) shared->publish(DatabaseHealth{});
    logging::log().info("database opened", kCategory,
                        {{"path", path->string()},
                         {"schema_version", kSchemaVersion},
                         {"unsaved_taken", static_cast<std::int64_t>(taken)}});
  }

  static void onRowChanged(void* context, int, const char*, const char* table, sqlite3_int64) {
    auto* hook = static_cast<ChangeHook*>(context);
    if (std::strcmp(table, "qso_table") != 0) return;
    if (auto shared = hook->shared.lock()) shared->postRefresh();
  }

  // Called from any thread: every watcher reads its rows again, once per burst of changes.
  void postRefresh() {
    if (hook.refreshPosted.exchange(true)) return;
    hook.loop->post([weak = hook.shared] {
      auto owner = weak.lock();
      if (!owner) return;
      owner->hook.refreshPosted = false;
      for (const auto& watcher : owner->watchers.snapshot()) refresh(owner, watcher).detach();
    });
  }

  static async::Task<void> refresh(std::shared_ptr<Shared> shared, WatcherEntry entry) {
    Watcher& watcher = entry->listener;
    if (watcher.refreshing) {
      watcher.changedMeanwhile = true;
      co_return;
    }
    watcher.refreshing = true;
    do {
      watcher.changedMeanwhile = false;
      try {
        co_await shared->opened->get();
        auto select = [runId = watcher.runId, owner = shared.get()](Saving&) { return owner->rowsOfRun(runId); };
        auto rows = co_await onSaving(shared, std::move(select));
        if (entry->active) watcher.listener(rows);
      } catch (const std::exception& error) {
        logging::log().error("watched QSO query failed", kCategory,
                             {.error = error, .fields = {{"runId", watcher.runId}}});
      }
    } while (watcher.changedMeanwhile && entry->active);
    watcher.refreshing = false;
  }
};

AppDatabase::AppDatabase(std::function<async::Task<DatabaseBootstrap>()> locate) : _shared(std::make_shared<Shared>()) {
  _shared->locate = std::move(locate);
  // The opener holds `Shared` weakly because `Shared` owns the opener.
  _shared->opened =
      std::make_unique<async::SharedResult<void>>([weak = std::weak_ptr<Shared>(_shared)]() -> async::Task<void> {
        auto shared = weak.lock();
        if (!shared) throw std::runtime_error("The database was closed");
        co_await Shared::open(shared);
      });
}

// With no path the bootstrap keeps its defaults, and `open` takes the missing database path as the
// request for an in-memory database.
std::unique_ptr<AppDatabase> AppDatabase::atPath(std::optional<std::filesystem::path> path) {
  return std::make_unique<AppDatabase>([path]() -> async::Task<DatabaseBootstrap> {
    DatabaseBootstrap bootstrap;
    if (path) {
      bootstrap.directory = path->parent_path();
      bootstrap.databasePath = *path;
      bootstrap.fallbackIndex = 0;
    }
    co_return bootstrap;
  });
}

AppDatabase::~AppDatabase() { _shared->watchers.deactivateAll(); }

async::Task<std::optional<QsoTableData>> AppDatabase::insertQso(QsoTableData row) {
  co_await _shared->opened->get();
  auto statement = [shared = _shared.get(),
                    row = std::move(row)](Shared::Saving& saving) mutable -> std::optional<QsoTableData> {
    // What was kept goes first, so the file holds the QSOs in the order they were logged.
    if (!saving.unsaved.empty()) (void)shared->flush();
    if (saving.fileOpen && saving.unsaved.empty()) {
      try {
        SQLite::Statement insert(saving.connection->database,
                                 std::string("INSERT INTO qso_table (utc_in_seconds, run_id, station_callsign, "
                                             "callsign, callsign_correct, exchange, exchange_correct, "
                                             "exchange_sent) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ") +
                                     kQsoColumns);
        SQLite::bind(insert, row.utcInSeconds, row.runId, row.stationCallsign, row.callsign, row.callsignCorrect,
                     row.exchange, row.exchangeCorrect, row.exchangeSent);
        if (!insert.executeStep()) return std::nullopt;
        auto stored = readQso(insert);
        // Stepping to the end finishes the statement, so the insert is complete before the row is returned.
        while (insert.executeStep()) {
        }
        saving.lastQsoId = stored.id;
        shared->report();
        return stored;
      } catch (const SQLite::Exception& error) {
        saving.reason = reasonOf(error);
        // Kept, so nothing is lost: a warning, which carries no dump of the log's recent lines.
        logging::log().warn("QSO not written to the database, kept until it is", kCategory,
                            {.error = error, .fields = {{"call", row.callsign}}});
      }
    }
    auto kept = shared->keep(std::move(row));
    shared->report();
    shared->postRefresh();
    return kept;
  };
  auto stored = co_await Shared::onSaving(_shared, std::move(statement));
  Shared::keepTrying(_shared);
  co_return stored;
}

async::Task<std::vector<QsoTableData>> AppDatabase::qsosOfRun(std::string runId) {
  co_await _shared->opened->get();
  auto select = [shared = _shared.get(), runId = std::move(runId)](Shared::Saving&) {
    return shared->rowsOfRun(runId);
  };
  co_return co_await Shared::onSaving(_shared, std::move(select));
}

async::Task<std::vector<QsoTableData>> AppDatabase::unsavedQsosOfRun(std::string runId) {
  co_await _shared->opened->get();
  auto select = [runId = std::move(runId)](Shared::Saving& saving) {
    std::vector<QsoTableData> rows;
    for (const auto& kept : saving.unsaved.qsos) {
      if (kept.runId == runId) rows.push_back(kept);
    }
    return rows;
  };
  co_return co_await Shared::onSaving(_shared, std::move(select));
}

async::Task<std::int64_t> AppDatabase::countQsosOfRun(std::string runId) {
  co_await _shared->opened->get();
  auto counting = [shared = _shared.get(), runId = std::move(runId)](Shared::Saving& saving) {
    std::int64_t kept = 0;
    for (const auto& row : saving.unsaved.qsos) kept += row.runId == runId ? 1 : 0;
    if (kept > 0) return static_cast<std::int64_t>(shared->rowsOfRun(runId).size());
    SQLite::Statement count(saving.connection->database, "SELECT COUNT(*) FROM qso_table WHERE run_id = ?");
    count.bind(1, runId);
    count.executeStep();
    return count.getColumn(0).getInt64();
  };
  co_return co_await Shared::onSaving(_shared, std::move(counting));
}

// The first delivery takes the same path as later ones, so a change during it leads to a second
// select rather than a missed row. A run without QSOs delivers an empty list.
async::Subscription AppDatabase::watchQsosOfRun(std::string runId, QsoRowsListener listener) {
  auto subscription = _shared->watchers.add(Shared::Watcher{std::move(runId), std::move(listener)});
  // The newest entry is the one just added; its first refresh brings the rows as they stand.
  Shared::refresh(_shared, _shared->watchers.snapshot().back()).detach();
  return subscription;
}

async::Task<void> AppDatabase::insertEvents(std::vector<EventLogTableData> rows) {
  co_await _shared->opened->get();
  auto statement = [shared = _shared.get(), rows = std::move(rows)](Shared::Saving& saving) mutable {
    if (!saving.unsaved.empty()) (void)shared->flush();
    if (saving.fileOpen && saving.unsaved.empty()) {
      try {
        SQLite::Transaction transaction(saving.connection->database);
        insertEventRows(saving.connection->database, rows);
        transaction.commit();
        return true;
      } catch (const SQLite::Exception& error) {
        saving.reason = reasonOf(error);
        logging::log().warn("run log not written to the database, kept until it is", kCategory,
                            {.error = error, .fields = {{"runId", rows.empty() ? "" : rows.front().runId}}});
      }
    }
    const bool journalled = saving.journal && saving.journal->append(rows);
    saving.journalled = saving.journalled && journalled;
    saving.unsaved.eventBatches.push_back(std::move(rows));
    shared->report();
    return true;
  };
  (void)co_await Shared::onSaving(_shared, std::move(statement));
  Shared::keepTrying(_shared);
}

async::Task<std::vector<EventLogTableData>> AppDatabase::eventsOfRun(std::string runId) {
  co_await _shared->opened->get();
  auto select = [runId = std::move(runId)](Shared::Saving& saving) {
    SQLite::Statement query(saving.connection->database, std::string("SELECT ") + kEventColumns +
                                                             " FROM event_log_table WHERE run_id = ? ORDER BY id ASC");
    query.bind(1, runId);
    auto rows = readRunRows<EventLogTableData>(query, readEvent, "event_log_table");
    for (const auto& batch : saving.unsaved.eventBatches) {
      if (!batch.empty() && batch.front().runId == runId) rows.insert(rows.end(), batch.begin(), batch.end());
    }
    return rows;
  };
  co_return co_await Shared::onSaving(_shared, std::move(select));
}

async::Task<std::vector<PrefixTableData>> AppDatabase::allPrefixes() {
  auto statement = [](SQLite::Database& database) {
    SQLite::Statement query(database, std::string("SELECT ") + kPrefixColumns + " FROM prefix_table ORDER BY id ASC");
    return readAll<PrefixTableData>(query, readPrefix);
  };
  co_return co_await Shared::run(_shared, std::move(statement));
}

async::Task<void> AppDatabase::replacePrefixes(std::vector<PrefixTableData> rows) {
  auto statement = [rows = std::move(rows)](SQLite::Database& database) {
    SQLite::Transaction transaction(database);
    // Inside the transaction, so a failing insert also brings the old prefixes back.
    database.exec("DELETE FROM prefix_table");
    SQLite::Statement insert(database,
                             "INSERT INTO prefix_table (call, dxcc_id, continent, cqz, ituz) VALUES (?, ?, ?, ?, ?)");
    for (const auto& row : rows) {
      SQLite::bind(insert, row.call, row.dxccId, row.continent);
      // The variadic bind has filled parameters 1 to 3. These two must be bound even when absent:
      // a reset keeps old bindings, so a row without a zone would otherwise store the zone of the
      // row before it.
      bindOptional(insert, 4, row.cqz);
      bindOptional(insert, 5, row.ituz);
      insert.exec();
      insert.reset();
    }
    transaction.commit();
  };
  co_await Shared::run(_shared, std::move(statement));
}

// Absent until the database has been opened by a first query. The reference is into `Shared` and
// must not be kept beyond the life of this object.
const std::optional<std::string>& AppDatabase::fallbackWarning() const { return _shared->fallbackWarning; }

const std::optional<std::string>& AppDatabase::mergedNotice() const { return _shared->mergedNotice; }

const DatabaseHealth& AppDatabase::health() const { return _shared->health; }

async::Broadcast<DatabaseHealth>& AppDatabase::healthStream() { return _shared->healthStream; }

async::Task<void> AppDatabase::tryAgain() {
  co_await _shared->opened->get();
  co_await Shared::saveAgain(_shared);
}

// Goes through `run` like any other query, so calling it opens the database if that has not
// happened yet.
async::Task<int> AppDatabase::schemaVersion() {
  co_return co_await Shared::run(
      _shared, [](SQLite::Database& database) { return database.execAndGet("PRAGMA user_version").getInt(); });
}

}  // namespace voxtrel::db
