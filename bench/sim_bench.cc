// SPDX-License-Identifier: GPL-3.0-or-later
// voxtrel-sim as a user runs it: a 60-minute run at advanced difficulty, without and with the WAV file of
// the whole run, with on-air sound, with lifelike callers on the air too, search and pounce across the whole
// band, and the verification of such a run's file.
// Pin it to one core (taskset -c 0) for the figures.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string minutes() { return std::getenv("VOXTREL_BENCH_QUICK") != nullptr ? "2" : "60"; }

void runSim(benchmark::State& state, const std::string& extra) {
  voxtrel::testing::TempDir scratch;
  const std::string command = std::string(VOXTREL_SIM_PROGRAM) +
                              " --difficulty advanced --question-seed 60 --minutes " + minutes() + extra +
                              " --profile " + (scratch / "profile").string() + " >/dev/null";
  for (auto _ : state) {
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("voxtrel-sim failed");
      break;
    }
  }
}

void BM_Sim60MinutesAdvanced(benchmark::State& state) { runSim(state, ""); }
BENCHMARK(BM_Sim60MinutesAdvanced)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Sim60MinutesAdvancedWithAudioOut(benchmark::State& state) {
  voxtrel::testing::TempDir out;
  runSim(state, " --audio-out " + (out / "run.wav").string());
}
BENCHMARK(BM_Sim60MinutesAdvancedWithAudioOut)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The receiver, every caller's own voice, pile-ups as on the air and QRM: at least 300 times real time.
void BM_Sim60MinutesAdvancedOnAir(benchmark::State& state) { runSim(state, " --on-air"); }
BENCHMARK(BM_Sim60MinutesAdvancedOnAir)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Lifelike callers over on-air sound (each station's own signal, tail-enders and doublers heard over the
// operator): at least 300 times real time too.
void BM_Sim60MinutesAdvancedLifelikeOnAir(benchmark::State& state) { runSim(state, " --lifelike --on-air"); }
BENCHMARK(BM_Sim60MinutesAdvancedLifelikeOnAir)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The robot tuning the whole band in search and pounce, every runner within the receiver's reach rendered
// at his offset: at least 150 times real time.
void BM_Sim60MinutesAdvancedWholeBand(benchmark::State& state) { runSim(state, " --band --mode search-and-pounce"); }
BENCHMARK(BM_Sim60MinutesAdvancedWholeBand)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Verifying a 60-minute run's file (lifelike callers on the air, a robot who slips and asks): its run
// replayed from the operator's inputs, timed alone; well under the hour it took.
void BM_Verify60MinutesLifelikeOnAir(benchmark::State& state) {
  voxtrel::testing::TempDir scratch;
  const std::string file = (scratch / "run.voxtrel-run").string();
  const std::string make = std::string(VOXTREL_SIM_PROGRAM) +
                           " --mode pileup --difficulty advanced --question-seed 60 --copy-errors 0.03 --asks "
                           "--lifelike --on-air --minutes " +
                           minutes() + " --run-file " + file + " >/dev/null";
  const std::string verify = std::string(VOXTREL_SIM_PROGRAM) + " --verify " + file + " >/dev/null";
  const int made = std::system(make.c_str());
  if (made == -1 || !WIFEXITED(made) || WEXITSTATUS(made) != 0) {
    state.SkipWithError("voxtrel-sim failed to make the run file");
    return;
  }
  for (auto _ : state) {
    const int status = std::system(verify.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the run file did not verify");
      break;
    }
  }
}
BENCHMARK(BM_Verify60MinutesLifelikeOnAir)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
