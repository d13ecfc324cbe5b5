// SPDX-License-Identifier: GPL-3.0-or-later
// The check window's look-ups over a list of 100,000 calls, the size of the largest lists contesters use
// and more: each must answer well within a frame (16 ms) as the operator types; and reading and indexing
// such a MASTER.SCP, which happens once, off the main loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "callsign/check_partial.h"
#include "callsign/master_scp.h"
#include "common/session_random.h"

namespace {
using voxtrel::callsign::CheckPartial;

std::string masterScpText(std::size_t count) {
  voxtrel::Pcg32 random(3);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text = "# Generated for the benchmark\n!!Version!!,1\n";
  for (std::size_t k = 0; k < count; ++k) {
    std::string call(1, letters[random.nextBelow(26)]);
    if (random.nextBelow(2) == 0) call += letters[random.nextBelow(26)];
    call += static_cast<char>('0' + random.nextBelow(10));
    for (std::uint32_t n = 0, length = 1 + random.nextBelow(3); n < length; ++n) call += letters[random.nextBelow(26)];
    text += call + "\n";
  }
  return text;
}

const CheckPartial& largeList() {
  static const CheckPartial list(voxtrel::callsign::parseMasterScp(masterScpText(100'000)).calls);
  return list;
}

void BM_ReadAndIndexMasterScpOf100000Calls(benchmark::State& state) {
  const std::string text = masterScpText(100'000);
  for (auto _ : state) benchmark::DoNotOptimize(CheckPartial(voxtrel::callsign::parseMasterScp(text).calls));
}
BENCHMARK(BM_ReadAndIndexMasterScpOf100000Calls)->Unit(benchmark::kMillisecond);

void BM_MatchesOfAPartial(benchmark::State& state) {
  const CheckPartial& list = largeList();
  const std::vector<std::string> typed{"K1", "1AB", "DL1", "?1A", "A?B", "Q9"};
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(list.matches(typed[k++ % typed.size()], 30));
}
BENCHMARK(BM_MatchesOfAPartial)->Unit(benchmark::kMicrosecond);

// The slowest partial: nothing but wildcards and a digit, which no pair of the index narrows.
void BM_MatchesOfWildcardsOnly(benchmark::State& state) {
  const CheckPartial& list = largeList();
  for (auto _ : state) benchmark::DoNotOptimize(list.matches("?1?", 30));
}
BENCHMARK(BM_MatchesOfWildcardsOnly)->Unit(benchmark::kMicrosecond);

void BM_CallsOneAway(benchmark::State& state) {
  const CheckPartial& list = largeList();
  for (auto _ : state) benchmark::DoNotOptimize(list.oneAway("DL1ABC", 30));
}
BENCHMARK(BM_CallsOneAway)->Unit(benchmark::kMicrosecond);

}  // namespace
