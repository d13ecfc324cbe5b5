// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/schema.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <stdexcept>
#include <string>

namespace voxtrel::db {
namespace {

// Brings an SQLite database to the schema version this program uses. migrateSchema reads the
// version number stored in the file, then either creates the three tables in their current form or
// runs the upgrade steps the file still lacks. Both ways must end in the same columns, so a column
// added to a create text needs a matching step.
constexpr const char* kCreateQsoTable = R"(CREATE TABLE IF NOT EXISTS qso_table (
  id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  utc_in_seconds INTEGER NOT NULL,
  run_id TEXT NOT NULL,
  station_callsign TEXT NOT NULL,
  callsign TEXT NOT NULL,
  callsign_correct TEXT NOT NULL,
  exchange TEXT NOT NULL,
  exchange_correct TEXT NOT NULL,
  exchange_sent TEXT NOT NULL DEFAULT ''))";

constexpr const char* kCreatePrefixTable = R"(CREATE TABLE IF NOT EXISTS prefix_table (
  id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  call TEXT NOT NULL,
  dxcc_id INTEGER NOT NULL,
  continent TEXT NOT NULL,
  cqz INTEGER NULL,
  ituz INTEGER NULL))";

constexpr const char* kCreateEventLogTable = R"(CREATE TABLE IF NOT EXISTS event_log_table (
  id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  run_id TEXT NOT NULL,
  elapsed_ms INTEGER NOT NULL,
  event_type TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at_utc INTEGER NOT NULL))";

}  // namespace

void migrateSchema(SQLite::Database& database) {
  const int version = database.execAndGet("PRAGMA user_version").getInt();
  if (version == kSchemaVersion) return;
  if (version > kSchemaVersion) {
    throw std::runtime_error("The database has schema version " + std::to_string(version) +
                             ", newer than this program understands (" + std::to_string(kSchemaVersion) + ")");
  }
  SQLite::Transaction transaction(database);
  if (version == 0) {
    database.exec(kCreateQsoTable);
    database.exec(kCreatePrefixTable);
    database.exec(kCreateEventLogTable);
  } else {
    // Each step tests the starting version, so the steps add up: from version 2 the zone columns
    // are added, the prefix rows deleted and exchange_sent added, while from version 5 only the
    // last step runs.
    if (version < 2) database.exec(kCreateEventLogTable);
    if (version < 3) {
      database.exec("ALTER TABLE prefix_table ADD COLUMN cqz INTEGER NULL");
      database.exec("ALTER TABLE prefix_table ADD COLUMN ituz INTEGER NULL");
    }
    // Versions 3, 4 and 5 each changed what the cached prefix rows hold.
    if (version < 5) database.exec("DELETE FROM prefix_table");
    // SQLite refuses to add a NOT NULL column without a non-null default; this one also fills the
    // existing rows.
    if (version < 6) database.exec("ALTER TABLE qso_table ADD COLUMN exchange_sent TEXT NOT NULL DEFAULT ''");
  }
  // Written inside the transaction, so if a step throws, the version number is rolled back with
  // the tables.
  database.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.commit();
}

}  // namespace voxtrel::db
