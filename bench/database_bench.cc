// SPDX-License-Identifier: GPL-3.0-or-later
// Database costs on a real file: logging one QSO and reading its run back (the work done after every
// finished QSO), and opening an existing database to read the whole prefix cache (start-up).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "db/app_database.h"
#include "async/main_loop.h"
#include "support/run_task.h"

namespace {
using namespace voxtrel;
namespace fs = std::filesystem;

// Deletes what an earlier run may have left under the same name before creating the folder, so a
// benchmark starts without old rows in its database file.
fs::path freshFolder(const char* name) {
  auto folder = fs::temp_directory_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Everything in the row follows from n: n = 27 gives the call K7AB (27 % 10 = 7, 27 % 26 = 1) and
// the exchange 27. The calls repeat after 130 values of n.
db::QsoTableData qso(const std::string& runId, int n) {
  const std::string call = "K" + std::to_string(n % 10) + "A" + std::string(1, static_cast<char>('A' + n % 26));
  return db::QsoTableData{.utcInSeconds = n,
                          .runId = runId,
                          .stationCallsign = "DL0XX",
                          .callsign = call,
                          .callsignCorrect = call,
                          .exchange = std::to_string(n),
                          .exchangeCorrect = std::to_string(n)};
}

void BM_InsertQsoAndReadItsRun(benchmark::State& state) {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed(loop);
  const auto folder = freshFolder("voxtrel-database-bench");
  auto database = db::AppDatabase::atPath(folder / "voxtrel_database.sqlite");
  // 21 runs of 500 rows make 10,500, so reading run-0 back has to pick its rows out from among
  // 10,000 of other runs.
  for (int run = 0; run <= 20; ++run) {
    for (int n = 0; n < 500; ++n)
      voxtrel::testing::runTask(loop, database->insertQso(qso("run-" + std::to_string(run), n)));
  }
  // The fill gave run-0 the numbers 0 to 499, so the timed inserts carry on from 500.
  int n = 500;
  for (auto _ : state) {
    voxtrel::testing::runTask(loop, database->insertQso(qso("run-0", n++)));
    benchmark::DoNotOptimize(voxtrel::testing::runTask(loop, database->qsosOfRun("run-0")));
  }
  // The database object is destroyed before the folder holding its file is deleted.
  database.reset();
  fs::remove_all(folder);
}
// Each iteration adds a row to the run; 50 iterations keep it near 500 rows (500 to 550).
BENCHMARK(BM_InsertQsoAndReadItsRun)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_OpenAndReadPrefixCache(benchmark::State& state) {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed(loop);
  const auto folder = freshFolder("voxtrel-prefix-bench");
  // The block below ends the filling database's life before the timed loop opens the same path.
  const auto path = folder / "voxtrel_database.sqlite";
  {
    std::vector<db::PrefixTableData> rows;
    // Row 401, for example, gets dxccId 1, cqz 1 and ituz 41.
    for (int i = 0; i < 7700; ++i) {
      rows.push_back(
          {.call = "P" + std::to_string(i), .dxccId = i % 400, .continent = "EU", .cqz = i % 40, .ituz = i % 90});
    }
    auto database = db::AppDatabase::atPath(path);
    voxtrel::testing::runTask(loop, database->replacePrefixes(std::move(rows)));
  }
  // Opening and destroying the database both fall inside the timed iteration, along with the read.
  for (auto _ : state) {
    auto database = db::AppDatabase::atPath(path);
    benchmark::DoNotOptimize(voxtrel::testing::runTask(loop, database->allPrefixes()));
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_OpenAndReadPrefixCache)->Unit(benchmark::kMillisecond);

}  // namespace
