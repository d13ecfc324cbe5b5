// SPDX-License-Identifier: GPL-3.0-or-later
// A database that cannot take what is logged (another program holds it, a write fails): nothing logged is
// lost, the queries serve it as if stored, and the file gets it once it can.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "db/app_database.h"
#include "db/unsaved_journal.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::db {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;
using voxtrel::testing::TempDir;

QsoTableData qso(std::string call, std::int64_t seconds) {
  return QsoTableData{.utcInSeconds = seconds,
                      .runId = "run-1",
                      .stationCallsign = "DL0XX",
                      .callsign = call,
                      .callsignCorrect = call,
                      .exchange = "15",
                      .exchangeCorrect = "15"};
}

std::vector<std::string> callsInFile(const fs::path& path) {
  SQLite::Database database(path.string());
  SQLite::Statement query(database, "SELECT callsign FROM qso_table ORDER BY id");
  std::vector<std::string> calls;
  while (query.executeStep()) calls.push_back(query.getColumn(0).getString());
  return calls;
}

std::vector<std::string> callsOf(const std::vector<QsoTableData>& rows) {
  std::vector<std::string> calls;
  for (const auto& row : rows) calls.push_back(row.callsign);
  return calls;
}

// Another program's connection that holds the whole database, as `sqlite3` in exclusive locking mode does.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const fs::path& path)
      : _database(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    _database.exec("PRAGMA journal_mode = WAL");
    _database.exec("PRAGMA locking_mode = EXCLUSIVE");
    _database.exec("BEGIN EXCLUSIVE");
  }

 private:
  SQLite::Database _database;
};

class UnsavedLogTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  template <class T>
  T run(async::Task<T> task) {
    return runTask(loop, std::move(task));
  }

  void makeDatabase() { (void)run(AppDatabase::atPath(path)->schemaVersion()); }

  [[nodiscard]] std::size_t journalFiles() const {
    std::size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder / UnsavedJournal::kFolderName, ignored)) {
      count += entry.path().extension() == ".jsonl" ? 1 : 0;
    }
    return count;
  }

  voxtrel::testing::ScopedLogger logged;
  TempDir folder;
  fs::path path = folder / "voxtrel_database.sqlite";
};

TEST_F(UnsavedLogTest, ADatabaseHeldForAMomentAtStartIsWaitedFor) {
  makeDatabase();
  auto holder = std::make_optional<ExclusiveHolder>(path);
  auto database = AppDatabase::atPath(path);
  bool counted = false;
  [](AppDatabase& db, bool& done) -> async::Task<void> {
    (void)co_await db.countQsosOfRun("run-1");
    done = true;
  }(*database, counted)
                                         .detach();
  ASSERT_TRUE(loop.runUntil([&] { return database->health().state == DatabaseHealth::State::waiting; }));
  EXPECT_EQ(database->health().reason, "the log database is in use by another program");
  holder.reset();
  run(database->insertQso(qso("K1ABC", 10)));
  EXPECT_TRUE(counted);
  EXPECT_EQ(database->health().state, DatabaseHealth::State::saving);
  EXPECT_FALSE(database->fallbackWarning().has_value());
  EXPECT_EQ(callsInFile(path), std::vector<std::string>{"K1ABC"});
}

TEST_F(UnsavedLogTest, WhatARunLogsWhileTheFileIsHeldIsKeptAndWrittenOnceItIsLetGo) {
  makeDatabase();
  auto holder = std::make_optional<ExclusiveHolder>(path);
  auto database = AppDatabase::atPath(path);
  ASSERT_TRUE(run(database->insertQso(qso("K1ABC", 10))).has_value());
  const auto second = run(database->insertQso(qso("W1AW", 20)));
  ASSERT_TRUE(second.has_value());
  run(database->insertEvents({{.runId = "run-1", .elapsedMs = 5, .eventType = "answer", .payload = "{}"}}));

  // The run goes on as if they were stored: its rows, its count (the next serial), its log.
  EXPECT_EQ(callsOf(run(database->qsosOfRun("run-1"))), (std::vector<std::string>{"K1ABC", "W1AW"}));
  EXPECT_EQ(run(database->countQsosOfRun("run-1")), 2);
  EXPECT_EQ(run(database->eventsOfRun("run-1")).size(), 1U);
  EXPECT_GT(second->id, 1);
  EXPECT_EQ(database->health().state, DatabaseHealth::State::unsaved);
  EXPECT_EQ(database->health().unsavedQsos, 2U);
  EXPECT_TRUE(database->health().journalled);
  EXPECT_EQ(run(database->unsavedQsosOfRun("run-1")).size(), 2U);
  EXPECT_EQ(journalFiles(), 1U);

  holder.reset();
  run(database->tryAgain());
  EXPECT_EQ(database->health().state, DatabaseHealth::State::saving);
  EXPECT_EQ(callsInFile(path), (std::vector<std::string>{"K1ABC", "W1AW"}));
  EXPECT_TRUE(run(database->unsavedQsosOfRun("run-1")).empty());
  EXPECT_EQ(callsOf(run(database->qsosOfRun("run-1"))), (std::vector<std::string>{"K1ABC", "W1AW"}));
  EXPECT_EQ(run(database->eventsOfRun("run-1")).size(), 1U);
  EXPECT_EQ(journalFiles(), 0U);
}

TEST_F(UnsavedLogTest, TheNextStartTakesInWhatAProgramThatIsGoneLeftUnsavedOnce) {
  makeDatabase();
  {
    ExclusiveHolder holder(path);
    auto database = AppDatabase::atPath(path);
    run(database->insertQso(qso("K1ABC", 10)));
    run(database->insertQso(qso("W1AW", 20)));
    run(database->insertEvents({{.runId = "run-1", .elapsedMs = 5, .eventType = "answer", .payload = "{}"}}));
  }
  ASSERT_EQ(journalFiles(), 1U);
  // The journal as a kill leaves it after the file took it once: taken again, nothing is doubled.
  const auto left = fs::directory_iterator(folder / UnsavedJournal::kFolderName)->path();
  const auto copy = left.parent_path() / "unsaved-copy.jsonl";
  fs::copy_file(left, copy);
  // A line cut short by the kill is left out, the rest is taken.
  {
    std::ofstream append(copy, std::ios::app);
    append << R"({"qso":{"utcInSeconds":30,"runId":"run-1")";
  }
  auto database = AppDatabase::atPath(path);
  EXPECT_EQ(callsOf(run(database->qsosOfRun("run-1"))), (std::vector<std::string>{"K1ABC", "W1AW"}));
  EXPECT_EQ(run(database->eventsOfRun("run-1")).size(), 1U);
  ASSERT_TRUE(database->mergedNotice().has_value());
  EXPECT_NE(database->mergedNotice()->find("QSOs logged while the log could not be saved"), std::string::npos);
  EXPECT_EQ(journalFiles(), 0U);
  EXPECT_EQ(callsInFile(path), (std::vector<std::string>{"K1ABC", "W1AW"}));
}

TEST_F(UnsavedLogTest, AWriteThatFailsKeepsTheQsoAndItIsWrittenWhenWritesSucceedAgain) {
  auto database = AppDatabase::atPath(path);
  run(database->insertQso(qso("K1ABC", 10)));
  // Every file of this process is held to the sizes it has now: the next page of the database's log cannot
  // be written, as on a full disk.
  const auto ignoreSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit held = before;
  held.rlim_cur = fs::file_size(path.string() + "-wal");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &held), 0);
  const auto kept = run(database->insertQso(qso("W1AW", 20)));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, ignoreSignal);

  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(database->health().state, DatabaseHealth::State::unsaved);
  EXPECT_EQ(callsOf(run(database->qsosOfRun("run-1"))), (std::vector<std::string>{"K1ABC", "W1AW"}));
  EXPECT_TRUE(logged.contains("QSO not written to the database, kept until it is"));
  // The next write takes what was kept first, in order.
  run(database->insertQso(qso("G4ABC", 30)));
  EXPECT_EQ(database->health().state, DatabaseHealth::State::saving);
  EXPECT_EQ(callsInFile(path), (std::vector<std::string>{"K1ABC", "W1AW", "G4ABC"}));
  EXPECT_EQ(journalFiles(), 0U);
}

}  // namespace
}  // namespace voxtrel::db
