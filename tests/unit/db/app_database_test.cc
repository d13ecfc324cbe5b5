// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/app_database.h"
#include "db/schema.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::db {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;
using voxtrel::testing::TempDir;

// The callsign goes into both the logged and the correct field, so it is copied and not moved.
// Rows made without a time all share second 10, so time alone cannot decide their order.
QsoTableData qso(std::string runId, std::string callsign, std::int64_t seconds = 10) {
  return QsoTableData{.utcInSeconds = seconds,
                      .runId = std::move(runId),
                      .stationCallsign = "DL0XX",
                      .callsign = callsign,
                      .callsignCorrect = callsign,
                      .exchange = "15",
                      .exchangeCorrect = "15"};
}

class AppDatabaseTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // T is deduced from the task, so the same helper serves queries that return rows and those that
  // return nothing. The task is moved in because running it uses it up.
  template <class T>
  T run(async::Task<T> task) {
    return runTask(loop, std::move(task));
  }

  // Stands from the fixture's construction on, so messages written while a test opens its database
  // are caught too.
  voxtrel::testing::ScopedLogger logged;
  TempDir folder;
  // Built from folder, so it must stay declared after it. The file does not exist until a test
  // creates it.
  fs::path path = folder / "voxtrel_database.sqlite";
};

TEST_F(AppDatabaseTest, NewDatabaseHasTheCurrentSchemaAndTheQsoQueriesWork) {
  auto database = AppDatabase::atPath(path);
  EXPECT_EQ(run(database->schemaVersion()), db::kSchemaVersion);
  auto stored = run(database->insertQso(qso("run-a", "K1ABC", 30)));
  ASSERT_TRUE(stored.has_value());
  EXPECT_GT(stored->id, 0);
  EXPECT_EQ(stored->callsign, "K1ABC");
  // Times fall from 30 to 20 in order of insertion, yet the first row must come back first: rows
  // are not sorted by rising time.
  run(database->insertQso(qso("run-a", "DL1XYZ", 20)));
  run(database->insertQso(qso("run-b", "JA1AAA", 5)));

  auto rows = run(database->qsosOfRun("run-a"));
  ASSERT_EQ(rows.size(), 2U);
  // Compares whole rows, including the id that the insert handed back.
  EXPECT_EQ(rows[0], *stored);
  EXPECT_EQ(run(database->countQsosOfRun("run-a")), 2);
  EXPECT_EQ(run(database->countQsosOfRun("nobody")), 0);
}

TEST_F(AppDatabaseTest, TextIsStoredAsGivenNotInterpreted) {
  auto database = AppDatabase::atPath(path);
  // The quote would end a string literal if the text were pasted into SQL. It serves as run id
  // too, so it passes through the query's condition as well as the insert.
  const std::string hostile = "x'); DROP TABLE qso_table; --";
  auto row = qso(hostile, "K1ABC");
  row.exchange = hostile;
  run(database->insertQso(row));
  const auto stored = run(database->qsosOfRun(hostile));
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0].exchange, hostile);
}

// A row no run could have written (damage, a hand's edit) is skipped; the rest of the run is read.
TEST_F(AppDatabaseTest, RowsBeyondWhatARunWritesAreSkipped) {
  auto database = AppDatabase::atPath(path);
  run(database->insertQso(qso("r", "K1ABC")));
  // Each of the three bad rows has one odd value: a callsign of 10 MiB, an exchange of 65
  // characters, a time of -5. They stand between two good rows, so a reader that gave up at the
  // first bad one would return 1 row, not 2.
  run(database->insertQso(qso("r", std::string(10 * 1024 * 1024, 'K'))));
  auto longExchange = qso("r", "W1AW");
  longExchange.exchange = std::string(65, '1');
  run(database->insertQso(longExchange));
  run(database->insertQso(qso("r", "W2XX", -5)));
  run(database->insertQso(qso("r", "DL1ABC")));
  const auto stored = run(database->qsosOfRun("r"));
  ASSERT_EQ(stored.size(), 2U);
  EXPECT_EQ(stored[0].callsign, "K1ABC");
  EXPECT_EQ(stored[1].callsign, "DL1ABC");
  run(database->insertEvents(
      {{.runId = "r", .payload = std::string(100 * 1024, ' ')}, {.runId = "r", .payload = R"({"callsign":"K1ABC"})"}}));
  EXPECT_EQ(run(database->eventsOfRun("r")).size(), 1U);
}

TEST_F(AppDatabaseTest, EventsAndPrefixesRoundTrip) {
  auto database = AppDatabase::atPath(path);
  std::vector<EventLogTableData> events{
      {.runId = "r", .elapsedMs = 5, .eventType = "answer", .payload = R"({"callsign":"K1ABC"})", .createdAtUtc = 99},
      {.runId = "r", .elapsedMs = 9, .eventType = "answer", .payload = R"({"callsign":"W2XX"})", .createdAtUtc = 99}};
  run(database->insertEvents(events));
  auto stored = run(database->eventsOfRun("r"));
  ASSERT_EQ(stored.size(), 2U);
  EXPECT_EQ(stored[1].payload, events[1].payload);
  // Ids rise in the order of the batch, so events of one run keep their sequence.
  EXPECT_LT(stored[0].id, stored[1].id);

  run(database->replacePrefixes({{.call = "K", .dxccId = 291, .continent = "NA", .cqz = 5, .ituz = 8},
                                 {.call = "X", .dxccId = 1, .continent = "EU"}}));
  run(database->replacePrefixes({{.call = "DL", .dxccId = 230, .continent = "EU", .cqz = 14, .ituz = 28},
                                 {.call = "Q", .dxccId = 7, .continent = "AF"}}));
  auto prefixes = run(database->allPrefixes());
  // Two rows and not four: the second call discards the first set before storing its own.
  ASSERT_EQ(prefixes.size(), 2U);
  EXPECT_EQ(prefixes[0].call, "DL");
  EXPECT_EQ(prefixes[0].cqz, 14);
  // A zone that was not given comes back as absent, not as 0.
  EXPECT_FALSE(prefixes[1].ituz.has_value());
}

TEST_F(AppDatabaseTest, InMemoryDatabaseWorks) {
  auto database = AppDatabase::atPath(std::nullopt);
  run(database->insertQso(qso("r", "K1ABC")));
  EXPECT_EQ(run(database->countQsosOfRun("r")), 1);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(AppDatabaseTest, RowsSurviveReopening) {
  {
    // The inner scope destroys this object first, so the row counted below must come from the
    // file.
    auto database = AppDatabase::atPath(path);
    run(database->insertQso(qso("r", "K1ABC")));
  }
  auto reopened = AppDatabase::atPath(path);
  EXPECT_EQ(run(reopened->countQsosOfRun("r")), 1);
}

TEST_F(AppDatabaseTest, WatchDeliversTheRunsRowsAfterEveryChange) {
  auto database = AppDatabase::atPath(path);
  std::vector<std::size_t> deliveries;
  // The callback holds deliveries by reference, so the vector is declared before the subscription
  // and outlives it.
  auto subscription =
      database->watchQsosOfRun("r", [&](const std::vector<QsoTableData>& rows) { deliveries.push_back(rows.size()); });
  run(database->insertQso(qso("r", "K1ABC")));
  // The test for emptiness comes first because back() on an empty vector is undefined. The later
  // wait can omit it, since a delivery has arrived by then.
  loop.runUntil([&] { return !deliveries.empty() && deliveries.back() == 1; });
  run(database->insertQso(qso("other", "W1AW")));
  run(database->insertQso(qso("r", "DL1XYZ")));
  loop.runUntil([&] { return deliveries.back() == 2; });
  // The first delivery shows the run as it was before any insert, so a watcher need not wait for a
  // change to learn the current state.
  EXPECT_EQ(deliveries.front(), 0U);
  EXPECT_EQ(deliveries.back(), 2U);

  subscription.cancel();
  const auto count = deliveries.size();
  run(database->insertQso(qso("r", "JA1AAA")));
  // Statements run in order, so once a later query has answered, the insert's change notice is in.
  run(database->countQsosOfRun("r"));
  // Drains whatever is still queued, so a delivery made after cancel() would show up in the count.
  loop.runUntilIdle();
  EXPECT_EQ(deliveries.size(), count);
}

// Databases as earlier versions of the program left them, built with plain SQL.
void createAtVersion(const fs::path& path, int version) {
  // The handle closes when the function returns, before AppDatabase opens the same file.
  SQLite::Database database(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  database.exec(
      "CREATE TABLE qso_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, utc_in_seconds INTEGER NOT NULL, "
      "run_id TEXT NOT NULL, station_callsign TEXT NOT NULL, callsign TEXT NOT NULL, callsign_correct TEXT NOT NULL, "
      "exchange TEXT NOT NULL, exchange_correct TEXT NOT NULL)");
  database.exec(
      "INSERT INTO qso_table (utc_in_seconds, run_id, station_callsign, callsign, callsign_correct, exchange, "
      "exchange_correct) VALUES (12, 'old-run', 'DL0XX', 'K1ABC', 'K1ABC', '5', '5')");
  // Versions 1 and 2 have prefix rows without the two zone columns.
  if (version < 3) {
    database.exec(
        "CREATE TABLE prefix_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, call TEXT NOT NULL, "
        "dxcc_id INTEGER NOT NULL, continent TEXT NOT NULL)");
    database.exec("INSERT INTO prefix_table (call, dxcc_id, continent) VALUES ('K', 291, 'NA')");
  } else {
    database.exec(
        "CREATE TABLE prefix_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, call TEXT NOT NULL, "
        "dxcc_id INTEGER NOT NULL, continent TEXT NOT NULL, cqz INTEGER NULL, ituz INTEGER NULL)");
    database.exec("INSERT INTO prefix_table (call, dxcc_id, continent, cqz, ituz) VALUES ('K', 291, 'NA', 5, 8)");
  }
  // Version 1 has no event table, which is why the upgrade test expects 0 events there and 1 from
  // version 2 on.
  if (version >= 2) {
    database.exec(
        "CREATE TABLE event_log_table (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, run_id TEXT NOT NULL, "
        "elapsed_ms INTEGER NOT NULL, event_type TEXT NOT NULL, payload TEXT NOT NULL, "
        "created_at_utc INTEGER NOT NULL)");
    database.exec(
        "INSERT INTO event_log_table (run_id, elapsed_ms, event_type, payload, created_at_utc) "
        "VALUES ('old-run', 100, 'answer', '{}', 7)");
  }
  database.exec("PRAGMA user_version = " + std::to_string(version));
}

TEST_F(AppDatabaseTest, EveryOlderVersionIsUpgradedKeepingQsosAndEvents) {
  // Version 5's prefix rows are those of today: kept; its QSOs gain an empty sent exchange.
  {
    const fs::path old = folder / "v5.sqlite";
    createAtVersion(old, 5);
    auto database = AppDatabase::atPath(old);
    EXPECT_EQ(run(database->schemaVersion()), db::kSchemaVersion);
    const auto rows = run(database->qsosOfRun("old-run"));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].exchangeSent, "");
    EXPECT_EQ(run(database->allPrefixes()).size(), 1U);
    auto row = qso("new-run", "W1AW");
    row.exchangeSent = "001 A 99 CT";
    run(database->insertQso(row));
    EXPECT_EQ(run(database->qsosOfRun("new-run"))[0].exchangeSent, "001 A 99 CT");
  }
  // The upgrade empties the prefix table of versions 1 to 4, though version 4 already has zones.
  // Storing a row with zones afterwards proves that the columns exist, which matters for versions
  // 1 and 2.
  for (int version = 1; version <= 4; ++version) {
    const fs::path old = folder / ("v" + std::to_string(version) + ".sqlite");
    createAtVersion(old, version);
    auto database = AppDatabase::atPath(old);
    EXPECT_EQ(run(database->schemaVersion()), db::kSchemaVersion) << version;
    EXPECT_EQ(run(database->qsosOfRun("old-run")).size(), 1U) << version;
    EXPECT_EQ(run(database->eventsOfRun("old-run")).size(), version >= 2 ? 1U : 0U) << version;
    EXPECT_TRUE(run(database->allPrefixes()).empty()) << version;
    run(database->replacePrefixes({{.call = "DL", .dxccId = 230, .continent = "EU", .cqz = 14, .ituz = 28}}));
    EXPECT_EQ(run(database->allPrefixes())[0].ituz, 28) << version;
  }
}

TEST_F(AppDatabaseTest, AFileThatCannotBeOpenedIsLeftAloneAndTheHistoryGoesOnInMemory) {
  {
    SQLite::Database database(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // A version above those built by createAtVersion, in a file with no tables.
    database.exec("PRAGMA user_version = 9");
  }
  auto database = AppDatabase::atPath(path);
  EXPECT_EQ(run(database->countQsosOfRun("r")), 0);
  ASSERT_TRUE(run(database->insertQso(qso("r", "K1ABC"))).has_value());
  EXPECT_EQ(run(database->countQsosOfRun("r")), 1);
  EXPECT_TRUE(logged.contains(R"(msg="database could not be opened, using an in-memory database")"));
  ASSERT_TRUE(database->fallbackWarning().has_value());
  EXPECT_NE(database->fallbackWarning()->find(path.string()), std::string::npos);
  SQLite::Database check(path.string());
  // Still 9: neither an upgrade nor the insert above has touched the file on disk.
  EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 9);
}

}  // namespace
}  // namespace voxtrel::db
