// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the contest rules on the paths that run often: one entity lookup (every scored QSO, every
// spoken callsign), building the prefix map from the built-in table (first start), and scoring a
// 500-QSO log with either calculator (after every logged QSO).
#include <benchmark/benchmark.h>

#include "contest_type/contest_type.h"
#include "contest_type/contest_registry.h"
#include "dxcc/dxcc_manager.h"
#include "logging/log.h"
#include "async/main_loop.h"
#include "support/run_task.h"

namespace {
using namespace voxtrel;

struct LoadedTable {
  std::unique_ptr<db::AppDatabase> database = db::AppDatabase::atPath(std::nullopt);
  dxcc::DxccManager manager{*database};
  LoadedTable() {
    async::VirtualEventLoop loop;
    async::ScopedMainLoop installed(loop);
    voxtrel::testing::runTask(loop, manager.loadDxcc());
  }
};

const dxcc::DxccManager& table() {
  static LoadedTable loaded;
  return loaded.manager;
}

void BM_FindCallsignDxccId(benchmark::State& state) {
  const auto& dxcc = table();
  const std::array<const char*, 4> calls{"DL1ABC", "UA9XYZ", "JA1QRP", "K3LR"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(dxcc.findCallsignDxccId(calls[i++ & 3]));
}
BENCHMARK(BM_FindCallsignDxccId);

void BM_ParseBuiltInTableAndBuildMap(benchmark::State& state) {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed(loop);
  logging::log().setVerbose(false);
  for (auto _ : state) {
    // A fresh, empty cache each time: the first start of the program, which parses the built-in text,
    // builds the map and also writes the rows to the (in-memory) cache.
    state.PauseTiming();
    auto database = db::AppDatabase::atPath(std::nullopt);
    voxtrel::testing::runTask(loop, database->schemaVersion());
    dxcc::DxccManager manager(*database);
    state.ResumeTiming();
    voxtrel::testing::runTask(loop, manager.loadDxcc());
  }
}
BENCHMARK(BM_ParseBuiltInTableAndBuildMap)->Unit(benchmark::kMillisecond);

void BM_ParseBuiltInTableOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dxcc::parsePrefixRows());
}
BENCHMARK(BM_ParseBuiltInTableOnly)->Unit(benchmark::kMillisecond);

std::vector<db::QsoTableData> log500() {
  static const std::array<const char*, 10> prefixes{"DL", "K", "JA", "G", "F", "UA", "W", "VE", "EA", "I"};
  std::vector<db::QsoTableData> log;
  for (int i = 0; i < 500; ++i) {
    const std::string call = std::string(prefixes[i % 10]) + std::to_string(i % 10) + "A" +
                             std::string(1, static_cast<char>('A' + i % 26)) +
                             std::string(1, static_cast<char>('A' + i / 26 % 26));
    log.push_back({.id = i + 1,
                   .runId = "r",
                   .callsign = call,
                   .callsignCorrect = call,
                   .exchange = std::to_string(i % 40),
                   .exchangeCorrect = std::to_string(i % 40)});
  }
  return log;
}

void BM_Score500Qsos(benchmark::State& state) {
  const auto& dxcc = table();
  const auto& definition = state.range(0) == 0 ? contest_type::ContestRegistry::byId("CQ-WPX")
                                               : contest_type::ContestRegistry::byId("CQ-WW-SSB");
  auto contest = definition.buildContestType(dxcc, "DL1ABC", {});
  const auto log = log500();
  for (auto _ : state) benchmark::DoNotOptimize(contest->scoreCalculator().calculateScore(log));
}
BENCHMARK(BM_Score500Qsos)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
