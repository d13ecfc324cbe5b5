// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/database_location.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>

#include "db/app_database.h"
#include "db/schema.h"

#include "support/fake_directories_test.h"
#include "support/unprivileged.h"

namespace voxtrel::db {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::readFile;
using voxtrel::testing::runTask;
using voxtrel::testing::writeFile;

// Runs the locator on fake support, tmp and exe roots and checks which database path it settles
// on, what it warns of, and what becomes of a file already standing there. Tests lay out files
// below `folder`, call locate(), then compare the returned bootstrap, the captured log and the
// files left on disk. LegacyMigrationTest below adds a documents folder to the same setup.
class DatabaseLocationTest : public voxtrel::testing::FakeDirectoriesTest {
 protected:
  DatabaseBootstrap locate() {
    // A test may call locate() more than once; clearing first means logOutput holds the messages
    // of the latest run alone.
    logged.clear();
    // A fresh locator for each call: one that has already resolved hands back its first answer, so
    // a second attempt on changed files needs a new object.
    DatabaseLocator locator(directories);
    auto bootstrap = runTask(loop, locator.ensureDatabaseReady());
    logOutput = logged.text();
    return bootstrap;
  }

  // A root that cannot hold a folder: a plain file stands where it would be.
  void blockRoot(const fs::path& root) {
    // Only the parent is made. The root itself must stay a plain file, so that creating a `db`
    // folder below it fails.
    fs::create_directories(root.parent_path());
    writeFile(root, "not a folder");
  }

  std::string logOutput;
};

TEST_F(DatabaseLocationTest, PreferredRootWhenWritable) {
  auto bootstrap = locate();
  EXPECT_EQ(bootstrap.databasePath, folder / "support" / "db" / "voxtrel_database.sqlite");
  EXPECT_EQ(bootstrap.fallbackIndex, 0);
  EXPECT_FALSE(bootstrap.warning.has_value());
  // Trying whether the folder can be written must leave nothing behind in it.
  EXPECT_FALSE(fs::exists(folder / "support" / "db" / ".write_probe"));
  EXPECT_NE(logOutput.find(R"(msg="database directory resolved")"), std::string::npos);
}

TEST_F(DatabaseLocationTest, FallsBackToTheTemporaryFolderWithAWarning) {
  blockRoot(folder / "support");
  auto bootstrap = locate();
  // The index counts the candidate roots from 0: support is 0, so tmp is 1.
  EXPECT_EQ(bootstrap.fallbackIndex, 1);
  EXPECT_EQ(bootstrap.directory, folder / "tmp" / "db");
  EXPECT_EQ(bootstrap.warning, "History is stored in a fallback folder: " + (folder / "tmp" / "db").string());
  const auto warning = logOutput.find(R"(WARN  db        msg="database directory unavailable")");
  ASSERT_NE(warning, std::string::npos);
  // Cuts out the one warning line, so a key in another log line cannot satisfy the checks below.
  // With no newline after it, the length is larger than what remains and substr stops at the end
  // of the text.
  const std::string line = logOutput.substr(warning, logOutput.find('\n', warning) - warning);
  for (const char* key : {" path=", " type=\"notFound\"", " followed_type=", " resolve_error="}) {
    EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
  }
}

TEST_F(DatabaseLocationTest, LookupFailureLeavesTheRootOut) {
  directories.support.reset();
  auto bootstrap = locate();
  EXPECT_EQ(bootstrap.directory, folder / "tmp" / "db");
  // A root whose lookup fails is not a candidate at all, so tmp moves up to index 0. In the test
  // above support was a candidate that failed, and tmp had index 1.
  EXPECT_EQ(bootstrap.fallbackIndex, 0);
}

TEST_F(DatabaseLocationTest, NoWritableRootGivesAnInMemoryDatabase) {
  for (const char* root : {"support", "tmp", "exe"}) blockRoot(folder / root);
  auto bootstrap = locate();
  EXPECT_FALSE(bootstrap.databasePath.has_value());
  EXPECT_EQ(bootstrap.fallbackIndex, -1);
  EXPECT_EQ(bootstrap.warning, "History is unavailable: no writable data folder was found.");
  EXPECT_NE(logOutput.find("no writable database directory, using an in-memory database"), std::string::npos);
}

TEST_F(DatabaseLocationTest, ForeignFileAtTheDatabasePathIsKeptAsideAndTheHistoryStaysThere) {
  const fs::path databasePath = folder / "support" / "db" / "voxtrel_database.sqlite";
  fs::create_directories(databasePath.parent_path());
  writeFile(databasePath, "my tax records");
  // The plain kept name is already taken, so the file moved aside now must get the suffix `.1` and
  // not replace the older one.
  writeFile(databasePath.string() + ".not-a-database", "kept from an earlier start");
  auto bootstrap = locate();
  const fs::path kept = databasePath.string() + ".not-a-database.1";
  EXPECT_EQ(readFile(kept), "my tax records");
  EXPECT_EQ(readFile(databasePath.string() + ".not-a-database"), "kept from an earlier start");
  // The locator leaves the path empty after the move; the new database file comes into being when
  // it is opened.
  EXPECT_FALSE(fs::exists(databasePath));
  EXPECT_EQ(bootstrap.databasePath, databasePath);
  EXPECT_EQ(bootstrap.fallbackIndex, 0);
  EXPECT_EQ(bootstrap.warning, "The file " + databasePath.string() +
                                   " was not a usable Voxtrel database (not an SQLite database); it was kept as " +
                                   kept.string() + ".");
  EXPECT_NE(logOutput.find(R"(msg="database file unusable, moved aside")"), std::string::npos);
}

// A database of ours with enough rows to span many pages.
void makeHistory(const fs::path& path, int userVersion = 5) {
  SQLite::Database database(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  database.exec("CREATE TABLE qso_table (id INTEGER PRIMARY KEY, callsign TEXT)");
  database.exec("CREATE TABLE prefix_table (id INTEGER PRIMARY KEY, call TEXT)");
  // One transaction around the 2000 inserts; otherwise SQLite would commit each row separately,
  // which is far slower.
  database.exec("BEGIN");
  for (int i = 0; i < 2000; ++i)
    database.exec("INSERT INTO qso_table (callsign) VALUES ('K1ABC-" + std::to_string(i) + "')");
  database.exec("COMMIT");
  database.exec("PRAGMA user_version = " + std::to_string(userVersion));
}

TEST_F(DatabaseLocationTest, AnUnusableDatabaseIsKeptAsideUnwrittenAndTheHistoryStartsAfresh) {
  const fs::path databasePath = folder / "support" / "db" / "voxtrel_database.sqlite";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const std::vector<Case> cases{
      {"truncated",
       [&] {
         makeHistory(databasePath);
         // The first half keeps the SQLite header, so the file still looks like a database; what
         // is missing are later pages.
         fs::resize_file(databasePath, fs::file_size(databasePath) / 2);
       },
       "damaged: "},
      {"random bytes after the header",
       [&] {
         makeHistory(databasePath);
         std::string bytes = readFile(databasePath);
         // Starts at 100 because the SQLite header fills the first 100 bytes and has to stay
         // valid. The bytes follow from the index, so each run damages the file alike: i = 100
         // gives 791900 % 251 = 246, i = 101 gives 133.
         for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919U) % 251U);
         writeFile(databasePath, bytes);
       },
       "damaged: "},
      {"random bytes", [&] { writeFile(databasePath, std::string(4096, '\x5a')); }, "not an SQLite database"},
      {"a folder", [&] { fs::create_directories(databasePath / "inside"); }, "not a file"},
      {"another program's database",
       [&] {
         SQLite::Database other(databasePath.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         other.exec("CREATE TABLE accounts (id INTEGER PRIMARY KEY, balance REAL)");
       },
       "another program's database"},
      {"a newer schema", [&] { makeHistory(databasePath, 99); },
       "written by a newer version of Voxtrel (schema version 99)"},
  };
  for (const auto& [name, make, reason] : cases) {
    SCOPED_TRACE(name);
    // Clears what the previous case kept aside; otherwise this case's file would end up under
    // `.not-a-database.1` and the check of `kept` would look at the old one.
    fs::remove_all(folder / "support");
    fs::create_directories(databasePath.parent_path());
    make();
    // A folder has no bytes to compare, so that case leaves this empty and skips the comparison
    // below.
    const auto before = fs::is_regular_file(databasePath) ? readFile(databasePath) : std::string();
    auto bootstrap = locate();
    const fs::path kept = databasePath.string() + ".not-a-database";
    ASSERT_TRUE(fs::exists(kept)) << logOutput;
    if (fs::is_regular_file(kept)) {
      // Byte for byte the same: examining the file must not write to it, not even to repair it.
      EXPECT_EQ(readFile(kept), before);
    }
    EXPECT_FALSE(fs::exists(databasePath));
    EXPECT_EQ(bootstrap.databasePath, databasePath);
    ASSERT_TRUE(bootstrap.warning.has_value());
    EXPECT_NE(bootstrap.warning->find(reason), std::string::npos) << *bootstrap.warning;
    EXPECT_NE(bootstrap.warning->find("it was kept as " + kept.string()), std::string::npos) << *bootstrap.warning;

    // The history starts afresh where it belongs.
    auto database = AppDatabase::atPath(bootstrap.databasePath);
    // Asking for the schema version makes the database open, which shows that a new one can be
    // created at the path just vacated.
    EXPECT_EQ(runTask(loop, database->schemaVersion()), db::kSchemaVersion);
    EXPECT_FALSE(database->fallbackWarning().has_value());
  }
}

TEST_F(DatabaseLocationTest, AHealthyHistoryOfAnEarlierVersionIsKeptInPlace) {
  const fs::path databasePath = folder / "support" / "db" / "voxtrel_database.sqlite";
  fs::create_directories(databasePath.parent_path());
  // An older schema version is no reason to move the file aside, unlike the 99 above.
  makeHistory(databasePath, 2);
  auto bootstrap = locate();
  EXPECT_EQ(bootstrap.databasePath, databasePath);
  // The message after << is evaluated only when the check fails, and then the warning has a value
  // to dereference.
  EXPECT_FALSE(bootstrap.warning.has_value()) << *bootstrap.warning;
  EXPECT_FALSE(fs::exists(databasePath.string() + ".not-a-database"));
}

TEST_F(DatabaseLocationTest, AnInaccessibleDatabaseIsLeftAloneAndTheHistoryMovesToTheNextFolder) {
  // Root ignores permission bits, so the read-only file would be writable to it and the test would
  // prove nothing.
  voxtrel::testing::asUnprivilegedUser([&] {
    const fs::path databasePath = folder / "support" / "db" / "voxtrel_database.sqlite";
    fs::create_directories(databasePath.parent_path());
    makeHistory(databasePath);
    // Replaces all permission bits of the file, while its folder stays writable. The file could
    // therefore be renamed, and the test shows that it is not.
    fs::permissions(databasePath, fs::perms::owner_read);
    auto bootstrap = locate();
    EXPECT_EQ(bootstrap.directory, folder / "tmp" / "db");
    EXPECT_TRUE(fs::exists(databasePath));
    ASSERT_TRUE(bootstrap.warning.has_value());
    EXPECT_NE(bootstrap.warning->find(databasePath.string() + " read-only; it was left untouched."), std::string::npos)
        << *bootstrap.warning;
  });
}

class LegacyMigrationTest : public DatabaseLocationTest {
 protected:
  LegacyMigrationTest() {
    // Must be set before locate() builds its locator from `directories`.
    directories.docs = folder / "documents";
    fs::create_directories(legacyFolder());
  }
  fs::path legacyFolder() const { return folder / "documents" / "voxtrel" / "db"; }
  fs::path newPath() const { return folder / "support" / "db" / "voxtrel_database.sqlite"; }
};

TEST_F(LegacyMigrationTest, CopiesTheDatabaseAndItsWalButNoMissingShm) {
  writeFile(legacyFolder() / "voxtrel_database.sqlite", "SQLite format 3");
  writeFile(legacyFolder() / "voxtrel_database.sqlite-wal", "wal");
  auto bootstrap = locate();
  EXPECT_EQ(bootstrap.migratedFrom, legacyFolder() / "voxtrel_database.sqlite");
  EXPECT_EQ(readFile(newPath()), "SQLite format 3");
  // Committed rows may exist only in the write-ahead log, so it has to travel with the database.
  // The -shm file is just an index that SQLite can rebuild.
  EXPECT_EQ(readFile(newPath().string() + "-wal"), "wal");
  EXPECT_FALSE(fs::exists(newPath().string() + "-shm"));
  // The history is copied, not moved; the old file remains.
  EXPECT_TRUE(fs::exists(legacyFolder() / "voxtrel_database.sqlite"));
  EXPECT_FALSE(bootstrap.warning.has_value());
}

TEST_F(LegacyMigrationTest, ExistingDatabaseIsNeverOverwritten) {
  writeFile(legacyFolder() / "voxtrel_database.sqlite", "SQLite format 3\0legacy");
  fs::create_directories(newPath().parent_path());
  makeHistory(newPath());
  const std::string current = readFile(newPath());
  auto bootstrap = locate();
  // A database at the new path rules out migration, even with a legacy one present.
  EXPECT_FALSE(bootstrap.migratedFrom.has_value());
  EXPECT_EQ(readFile(newPath()), current);
}

TEST_F(LegacyMigrationTest, CopyFailingHalfwayLeavesNoDatabaseWithoutItsLogAndIsTriedAgain) {
  writeFile(legacyFolder() / "voxtrel_database.sqlite", "SQLite format 3");
  // A folder where the write-ahead log should be: the second copy fails.
  fs::create_directories(legacyFolder() / "voxtrel_database.sqlite-wal");
  auto bootstrap = locate();
  EXPECT_EQ(bootstrap.databasePath, newPath());
  ASSERT_TRUE(bootstrap.warning.has_value());
  EXPECT_TRUE(bootstrap.warning->starts_with("Could not migrate the existing history: ")) << *bootstrap.warning;
  EXPECT_NE(logOutput.find(R"(msg="legacy database migration failed")"), std::string::npos);
  // The database copied before the failure must be gone too. Left there, it would lack its log,
  // and as an existing database it would stop the next start from migrating again.
  for (const auto& entry : fs::directory_iterator(newPath().parent_path()))
    ADD_FAILURE() << "left behind: " << entry.path();

  fs::remove(legacyFolder() / "voxtrel_database.sqlite-wal");
  writeFile(legacyFolder() / "voxtrel_database.sqlite-wal", "wal");
  bootstrap = locate();
  EXPECT_EQ(bootstrap.migratedFrom, legacyFolder() / "voxtrel_database.sqlite");
  EXPECT_FALSE(bootstrap.warning.has_value());
  EXPECT_EQ(readFile(newPath().string() + "-wal"), "wal");
}

TEST_F(LegacyMigrationTest, StaleCompanionsAtTheNewPathNeitherBlockNorSpoilTheCopy) {
  writeFile(legacyFolder() / "voxtrel_database.sqlite", "SQLite format 3");
  writeFile(legacyFolder() / "voxtrel_database.sqlite-shm", "legacy shm");
  fs::create_directories(newPath().parent_path());
  writeFile(newPath().string() + "-wal", "stale wal");
  writeFile(newPath().string() + "-shm", "stale shm");
  auto bootstrap = locate();
  EXPECT_FALSE(bootstrap.warning.has_value()) << *bootstrap.warning;
  EXPECT_EQ(readFile(newPath()), "SQLite format 3");
  // The legacy database had no log, so the stale one must be removed, not merely left unreplaced:
  // SQLite could otherwise apply it to the copied file.
  EXPECT_FALSE(fs::exists(newPath().string() + "-wal"));
  EXPECT_EQ(readFile(newPath().string() + "-shm"), "legacy shm");
}

// The history a user had is the history the program opens after the move, even with the log of another
// database lying at the new path.
TEST_F(LegacyMigrationTest, MigratedHistoryOpensWholeWithAStaleLogAtTheNewPath) {
  {
    SQLite::Database legacy((legacyFolder() / "voxtrel_database.sqlite").string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    legacy.exec("CREATE TABLE qso(call TEXT); INSERT INTO qso VALUES ('K1ABC'), ('DL1XYZ'), ('JA1AAA');");
  }
  fs::create_directories(newPath().parent_path());
  {
    // Another database's write-ahead log, captured while its writer was still open.
    const fs::path other = folder / "other.sqlite";
    SQLite::Database writer(other.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    writer.exec(
        "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE other(x); INSERT INTO other VALUES (1);");
    // Copied while the writer is open because closing the last connection checkpoints the log and
    // deletes it.
    fs::copy_file(other.string() + "-wal", newPath().string() + "-wal");
  }
  auto bootstrap = locate();
  ASSERT_EQ(bootstrap.migratedFrom, legacyFolder() / "voxtrel_database.sqlite");
  SQLite::Database migrated(newPath().string(), SQLite::OPEN_READONLY);
  // All three rows must be there. Had the foreign log been applied, the qso table could be missing
  // and the query would throw.
  EXPECT_EQ(migrated.execAndGet("SELECT count(*) FROM qso").getInt(), 3);
}

TEST_F(DatabaseLocationTest, EnsureDatabaseReadyRunsOnce) {
  DatabaseLocator locator(directories);
  // The coroutine reaches `locator` through the lambda's captures, so the lambda is kept in a
  // named variable that outlives the run.
  auto both = [&]() -> async::Task<std::pair<DatabaseBootstrap, DatabaseBootstrap>> {
    auto first = co_await locator.ensureDatabaseReady();
    auto second = co_await locator.ensureDatabaseReady();
    co_return std::make_pair(first, second);
  };
  auto [first, second] = runTask(loop, both());
  EXPECT_EQ(first.databasePath, second.databasePath);
  // Two calls but one log message: the second returns the stored result without resolving again.
  EXPECT_EQ(logged.count("database directory resolved"), 1U);
}

}  // namespace
}  // namespace voxtrel::db
