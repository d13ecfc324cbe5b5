/*
 * Runs the program's SQL on one worker thread and returns the results to coroutines. A public
 * method packs its SQL and arguments into a lambda and passes it to `Shared::run`, which waits for
 * the connection to open before queueing the lambda on the worker. Opening asks `locate` for a
 * path, connects and migrates the schema, and falls back to memory if the file fails. Changes to
 * the QSO table travel the other way: SQLite's update hook posts to the main loop, which repeats
 * the query of each watcher.
 */
#include "db/app_database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "common/record_bounds.h"
#include "db/schema.h"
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
  // SQLite keeps the raw address of `hook`, so the object lives on the heap and does not move
  // while the hook is registered.
  struct Connection {
    SQLite::Database database;
    ChangeHook hook;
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

  std::function<async::Task<DatabaseBootstrap>()> locate;
  // Null until `open` has finished; statements reach it through `run`, which waits for that.
  std::shared_ptr<Connection> connection;
  std::unique_ptr<async::SharedResult<void>> opened;
  std::optional<std::string> fallbackWarning;
  async::ListenerList<Watcher> watchers;
  // Declared last, destroyed first: no statement runs once the rest is gone.
  async::WorkerPool worker{1};

  // The way to the database for every query. If opening failed, the await of `opened` throws here
  // and `work` is not run. The statement holds its own pointer to the connection, so the database
  // stays open until the statement is done, and an exception from `work` reaches the caller
  // through the last await.
  template <class Work>
  static auto run(std::shared_ptr<Shared> shared, Work work)
      -> async::Task<std::invoke_result_t<Work&, SQLite::Database&>> {
    co_await shared->opened->get();
    auto statement = [connection = shared->connection, work = std::move(work)]() mutable {
      return work(connection->database);
    };
    co_return co_await async::onWorker(shared->worker, std::move(statement));
  }

  // Runs on the worker thread. An absent path gives a private in-memory database, which needs
  // neither the temporary folder nor the journal settings.
  static std::shared_ptr<Connection> connect(const std::optional<std::filesystem::path>& path) {
    if (path) setTemporaryDirectoryOnce();
    auto connection = std::make_shared<Connection>(path ? path->string() : std::string(":memory:"),
                                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (path) {
      // The write-ahead log makes a QSO insert cheap without giving up a committed row on a crash.
      connection->database.exec("PRAGMA journal_mode = WAL");
      // With a write-ahead log, NORMAL syncs at checkpoints instead of at each commit. Commits
      // survive a crash of the process; a power cut may drop the latest ones but does not corrupt
      // the file.
      connection->database.exec("PRAGMA synchronous = NORMAL");
    }
    // The schema is brought up to date before the connection is handed out, so no query meets an
    // older one.
    migrateSchema(connection->database);
    return connection;
  }

  static async::Task<void> open(std::shared_ptr<Shared> shared) {
    async::Task<DatabaseBootstrap> locating = shared->locate();
    DatabaseBootstrap bootstrap = co_await locating;
    std::optional<std::filesystem::path> path = bootstrap.databasePath;
    auto connecting = [path] { return connect(path); };
    std::shared_ptr<Connection> connection;
    std::exception_ptr failure;
    try {
      connection = co_await async::onWorker(shared->worker, std::move(connecting));
    } catch (const std::exception&) {
      // Without a path the in-memory database itself failed, and there is nothing left to fall
      // back to.
      if (!path) throw;
      // The exception is only stored here, since a coroutine may not use `co_await` inside a catch
      // block; the second attempt follows after it.
      failure = std::current_exception();
    }
    if (failure) {
      // The file passed the start-up probe yet cannot be opened (it changed since, or fails in a way
      // reading does not show). A run must never stop over its history: it goes on in memory.
      logging::log().error("database could not be opened, using an in-memory database", kCategory,
                           {.error = failure, .fields = {{"path", path->string()}}});
      shared->fallbackWarning =
          "History is kept only until Voxtrel closes: the database " + path->string() + " could not be opened.";
      // The log entry at the end tests `path`, so clearing it makes the entry say "memory".
      path.reset();
      auto inMemory = [] { return connect(std::nullopt); };
      connection = co_await async::onWorker(shared->worker, std::move(inMemory));
    }
    // The hook is filled in before it is registered, and registered before the connection is
    // published. The writes of the schema migration come earlier and so trigger no refresh.
    connection->hook.loop = &async::mainLoop();
    connection->hook.shared = shared;
    sqlite3_update_hook(connection->database.getHandle(), &Shared::onRowChanged, &connection->hook);
    shared->connection = std::move(connection);
    logging::log().info("database opened", kCategory,
                        {{"path", path ? logging::LogValue(path->string()) : logging::LogValue("memory")},
                         {"schema_version", kSchemaVersion}});
  }

  // SQLite calls this in the middle of a statement, where the connection must not be used, so it
  // does no more than post to the loop.
  static void onRowChanged(void* context, int, const char*, const char* table, sqlite3_int64) {
    auto* hook = static_cast<ChangeHook*>(context);
    // The table is compared first: otherwise an event insert would set the flag without posting
    // anything, and later QSO changes would be ignored. `exchange` returns the old value, so of
    // ten inserts made before the loop runs, only the first posts.
    if (std::strcmp(table, "qso_table") != 0 || hook->refreshPosted.exchange(true)) return;
    hook->loop->post([weak = hook->shared] {
      auto shared = weak.lock();
      if (!shared) return;
      // Cleared before the queries start, so a change that arrives during them posts a new refresh
      // instead of being lost.
      shared->connection->hook.refreshPosted = false;
      for (const auto& watcher : shared->watchers.snapshot()) refresh(shared, watcher).detach();
    });
  }

  // Holds the entry by value, which keeps the watcher alive across the awaits even if it is
  // cancelled meanwhile. Overlapping calls merge: if two changes arrive while a select is running,
  // both set the same flag and one further select serves them.
  static async::Task<void> refresh(std::shared_ptr<Shared> shared, WatcherEntry entry) {
    Watcher& watcher = entry->listener;
    if (watcher.refreshing) {
      watcher.changedMeanwhile = true;
      co_return;
    }
    watcher.refreshing = true;
    do {
      // Reset before the select, so that only changes from here on ask for another round.
      watcher.changedMeanwhile = false;
      try {
        auto select = [runId = watcher.runId](SQLite::Database& database) {
          return selectQsos(database, "id ASC", runId);
        };
        auto rows = co_await run(shared, std::move(select));
        // The subscription may have been cancelled while the select was running, so this is tested
        // after the await.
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

AppDatabase::~AppDatabase() {
  // A select may still be in flight at this point; its result is dropped because the entry is no
  // longer active.
  _shared->watchers.deactivateAll();
  // There is no connection when no query has opened the database yet.
  if (_shared->connection) sqlite3_update_hook(_shared->connection->database.getHandle(), nullptr, nullptr);
}

async::Task<std::optional<QsoTableData>> AppDatabase::insertQso(QsoTableData row) {
  auto statement = [row = std::move(row)](SQLite::Database& database) -> std::optional<QsoTableData> {
    // The id is not among the inserted columns: SQLite assigns it, and RETURNING brings it back
    // with the rest of the row.
    SQLite::Statement insert(database, std::string("INSERT INTO qso_table (utc_in_seconds, run_id, station_callsign, "
                                                   "callsign, callsign_correct, exchange, exchange_correct, "
                                                   "exchange_sent) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ") +
                                           kQsoColumns);
    SQLite::bind(insert, row.utcInSeconds, row.runId, row.stationCallsign, row.callsign, row.callsignCorrect,
                 row.exchange, row.exchangeCorrect, row.exchangeSent);
    if (!insert.executeStep()) return std::nullopt;
    // Copied before the next step, which would invalidate the column values.
    auto stored = readQso(insert);
    // Stepping to the end finishes the statement, so the insert is complete before the row is returned.
    while (insert.executeStep()) {
    }
    return stored;
  };
  co_return co_await Shared::run(_shared, std::move(statement));
}

async::Task<std::vector<QsoTableData>> AppDatabase::qsosOfRun(std::string runId) {
  auto statement = [runId = std::move(runId)](SQLite::Database& database) {
    return selectQsos(database, "id ASC", runId);
  };
  co_return co_await Shared::run(_shared, std::move(statement));
}

// Counts the stored rows, including those that `qsosOfRun` leaves out as out of bounds, so the two
// can differ.
async::Task<std::int64_t> AppDatabase::countQsosOfRun(std::string runId) {
  auto statement = [runId = std::move(runId)](SQLite::Database& database) {
    SQLite::Statement count(database, "SELECT COUNT(*) FROM qso_table WHERE run_id = ?");
    count.bind(1, runId);
    count.executeStep();
    return count.getColumn(0).getInt64();
  };
  co_return co_await Shared::run(_shared, std::move(statement));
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
  auto statement = [rows = std::move(rows)](SQLite::Database& database) {
    // Rolls back in its destructor unless `commit` was reached, so a failing row leaves none of
    // the batch behind.
    SQLite::Transaction transaction(database);
    SQLite::Statement insert(database,
                             "INSERT INTO event_log_table (run_id, elapsed_ms, event_type, payload, created_at_utc) "
                             "VALUES (?, ?, ?, ?, ?)");
    for (const auto& row : rows) {
      SQLite::bind(insert, row.runId, row.elapsedMs, row.eventType, row.payload, row.createdAtUtc);
      insert.exec();
      // A statement that has been stepped must be reset before new values can be bound.
      insert.reset();
    }
    transaction.commit();
  };
  co_await Shared::run(_shared, std::move(statement));
}

async::Task<std::vector<EventLogTableData>> AppDatabase::eventsOfRun(std::string runId) {
  auto statement = [runId = std::move(runId)](SQLite::Database& database) {
    SQLite::Statement query(
        database, std::string("SELECT ") + kEventColumns + " FROM event_log_table WHERE run_id = ? ORDER BY id ASC");
    query.bind(1, runId);
    return readRunRows<EventLogTableData>(query, readEvent, "event_log_table");
  };
  co_return co_await Shared::run(_shared, std::move(statement));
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

// Goes through `run` like any other query, so calling it opens the database if that has not
// happened yet.
async::Task<int> AppDatabase::schemaVersion() {
  co_return co_await Shared::run(
      _shared, [](SQLite::Database& database) { return database.execAndGet("PRAGMA user_version").getInt(); });
}

}  // namespace voxtrel::db
