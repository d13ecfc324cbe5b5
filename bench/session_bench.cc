// SPDX-License-Identifier: GPL-3.0-or-later
// The session engine as an operator meets it: how soon a function key is heard, how fast a whole run goes
// in virtual time (real clip loading and effects, a real database, a file log), and whether a long run
// holds its memory. A robot operator works the runs through the real engine.
//
// Run on its own for the figures. Under the tests (VOXTREL_BENCH_QUICK set) the runs are short, so that the
// benchmark only proves it still works.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "contest_type/contest_registry.h"
#include "settings/next_run.h"
#include "logging/app_logger.h"
#include "async/main_loop.h"
#include "support/robot_operator.h"
#include "support/temp_dir.h"

namespace {
using namespace voxtrel;
using namespace std::chrono_literals;
using contest_run::QsoStateKind;
using Clock = std::chrono::steady_clock;

bool quick() { return std::getenv("VOXTREL_BENCH_QUICK") != nullptr; }

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A station with its log going to a real rotating file, as in the program.
struct Station {
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installed{loop};
  testing::TempDir logFolder;
  std::unique_ptr<logging::AppLogger> logger = logging::AppLogger::fileBacked(logFolder.path(), "benchmark\n", loop);
  logging::ScopedLoggerOverride logging{*logger};
  testing::RobotOperator robot{loop};

  // Seconds of real time from `act` until the player hands the next segment to the engine; absent when no
  // segment comes.
  template <class Action>
  std::optional<double> secondsUntilAudio(Action act) {
    const std::size_t segments = robot.audioEngine.segments.size();
    const auto pressed = Clock::now();
    act();
    const bool heard = loop.runUntil([&] { return robot.audioEngine.segments.size() > segments; });
    const double latency = seconds(Clock::now() - pressed);
    return heard ? std::optional<double>(latency) : std::nullopt;
  }

  // Works callers until `minutes` of virtual time have passed since the run started.
  int workFor(std::chrono::minutes minutes, async::MonotonicTime startedAt) {
    int qsos = 0;
    while (loop.monotonicNow() - startedAt < minutes) {
      robot.workCurrentCaller();
      ++qsos;
      // What the robot keeps for itself is not the program's memory.
      robot.answers.erase(robot.answers.begin(), robot.answers.end() - 1);
      std::erase_if(robot.audioEngine.segments, [](const auto& segment) { return segment->disposed; });
    }
    return qsos;
  }
};

// F1 (CQ and the station call, spelled from the shipped clips) from the key event until the player has
// taken the audio. The first press loads the clips; the median is what the operator feels.
void BM_F1KeyToOperatorAudio(benchmark::State& state) {
  Station station;
  auto& robot = station.robot;
  robot.startRun({.contest = contest_type::ContestRegistry::byId("CQ-WPX"), .seed = 42});
  std::vector<double> latencies;
  for (auto _ : state) {
    if (!robot.waitUntil([&] { return robot.ready(QsoStateKind::waitingSubmitCall); })) {
      state.SkipWithError("the caller never waited for his call");
      break;
    }
    const auto latency = station.secondsUntilAudio([&] { robot.keyboard.tap(platform::LogicalKey::f1); });
    if (!latency) {
      state.SkipWithError("F1 sent nothing");
      break;
    }
    state.SetIterationTime(*latency);
    latencies.push_back(*latency);
  }
  robot.stopRun();
  if (latencies.empty()) return;
  state.counters["first_ms"] = latencies.front() * 1000.0;
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2] * 1000.0;
  state.counters["slowest_ms"] = latencies.back() * 1000.0;
}
BENCHMARK(BM_F1KeyToOperatorAudio)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// RUN pressed to the first caller's voice in the player: settings, database, clip loading and effects.
void BM_StartContestToFirstCallerAudio(benchmark::State& state) {
  Station station;
  auto& robot = station.robot;
  robot.settings.setContestDuration(10);
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto latency =
        station.secondsUntilAudio([&] { robot.manager.startContest(settings::takeNextRun(robot.settings)).detach(); });
    if (!latency) {
      state.SkipWithError("the first caller was never heard");
      break;
    }
    state.SetIterationTime(*latency);
    latencies.push_back(*latency);
    robot.manager.stopContest();
    robot.settle();
    robot.audioEngine.segments.clear();
  }
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2] * 1000.0;
}
BENCHMARK(BM_StartContestToFirstCallerAudio)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// A whole run at advanced difficulty: how many times faster than real time it goes.
void BM_SixtyMinuteRunInVirtualTime(benchmark::State& state) {
  const auto length = quick() ? 3min : 60min;
  for (auto _ : state) {
    Station station;
    auto& robot = station.robot;
    const auto startedAt = station.loop.monotonicNow();
    const auto began = Clock::now();
    robot.startRun({.contest = contest_type::ContestRegistry::byId("CQ-WPX"),
                    .difficulty = training::TrainingDifficulty::advanced,
                    .seed = 60,
                    .minutes = length.count()});
    const int qsos = station.workFor(length, startedAt);
    robot.stopRun();
    const double wall = seconds(Clock::now() - began);
    state.SetIterationTime(wall);
    state.counters["qsos"] = qsos;
    state.counters["x_real_time"] = seconds(station.loop.monotonicNow() - startedAt) / wall;
  }
}
BENCHMARK(BM_SixtyMinuteRunInVirtualTime)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// A two-hour run: what resident memory grows by after the first ten minutes.
void BM_TwoHourRunMemoryGrowth(benchmark::State& state) {
  const auto warmUp = quick() ? 1min : 10min;
  const auto length = quick() ? 2min : 120min;
  for (auto _ : state) {
    Station station;
    auto& robot = station.robot;
    const auto startedAt = station.loop.monotonicNow();
    robot.startRun({.contest = contest_type::ContestRegistry::byId("CQ-WPX"),
                    .difficulty = training::TrainingDifficulty::advanced,
                    .seed = 120,
                    .minutes = length.count()});
    station.workFor(warmUp, startedAt);
    const double afterWarmUp = residentMegabytes();
    const int qsos = station.workFor(length, startedAt);
    const double atEnd = residentMegabytes();
    robot.stopRun();
    state.counters["qsos_after_warm_up"] = qsos;
    state.counters["rss_after_warm_up_mb"] = afterWarmUp;
    state.counters["rss_growth_mb"] = atEnd - afterWarmUp;
  }
}
BENCHMARK(BM_TwoHourRunMemoryGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
