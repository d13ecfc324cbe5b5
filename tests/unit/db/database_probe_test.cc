// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file before it is used as the database: damage is SQLite's own word, never a guess from the
// file alone.
#include "db/database_probe.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "db/schema.h"
#include "support/temp_dir.h"

namespace voxtrel::db {
namespace {
namespace fs = std::filesystem;

TEST(DatabaseProbeTest, ADatabaseWhoseCheckpointWasCutShortIsReadWithItsLogAndKept) {
  voxtrel::testing::TempDir folder;
  const fs::path path = folder / "voxtrel_database.sqlite";
  {
    SQLite::Database database(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database.exec("PRAGMA journal_mode = WAL");
    migrateSchema(database);
    database.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // From here the changed pages stay in the log, as when a full disk stops the checkpoint.
    sqlite3_db_config(database.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database.exec("PRAGMA wal_autocheckpoint = 0");
    database.exec(
        "INSERT INTO qso_table (utc_in_seconds, run_id, station_callsign, callsign, callsign_correct, exchange, "
        "exchange_correct, exchange_sent) VALUES (1, 'r', 'DL0XX', 'K1ABC', 'K1ABC', '5', '5', '')");
  }
  ASSERT_TRUE(fs::exists(path.string() + "-wal"));
  // The checkpoint began to copy the table's page into the file and was stopped halfway through it.
  const auto pageSize = 4096;
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2 * pageSize);
    const std::string torn(pageSize / 2, '\xAB');
    file.write(torn.data(), static_cast<std::streamsize>(torn.size()));
  }
  EXPECT_FALSE(probeDatabaseFile(path).has_value());
}

TEST(DatabaseProbeTest, AFileSqliteCallsDamagedIsUnusable) {
  voxtrel::testing::TempDir folder;
  const fs::path path = folder / "voxtrel_database.sqlite";
  {
    SQLite::Database database(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    migrateSchema(database);
  }
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096);
    const std::string torn(4096, '\xAB');
    file.write(torn.data(), static_cast<std::streamsize>(torn.size()));
  }
  const auto unusable = probeDatabaseFile(path);
  ASSERT_TRUE(unusable.has_value());
  EXPECT_EQ(unusable->kind, UnusableDatabase::Kind::unusable);
  EXPECT_TRUE(unusable->reason.starts_with("damaged: ")) << unusable->reason;
}

}  // namespace
}  // namespace voxtrel::db
