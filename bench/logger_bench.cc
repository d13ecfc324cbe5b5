// Cost of logging on the hot path: one info record with three fields formatted and buffered for the
// file, and one record dropped below the threshold.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "logging/app_logger.h"
#include "platform/virtual_event_loop.h"

namespace {
using namespace voxtrel;

std::filesystem::path benchFolder() {
  auto folder = std::filesystem::temp_directory_path() / "voxtrel-logger-bench";
  std::filesystem::remove_all(folder);
  return folder;
}

void BM_InfoRecordWithThreeFields(benchmark::State& state) {
  platform::VirtualEventLoop loop;
  auto folder = benchFolder();
  auto logger = logging::AppLogger::fileBacked(folder, "# bench", loop);
  std::int64_t index = 0;
  for (auto _ : state) {
    logger->info("Answer served", "contest.answer",
                 {{"questionIndex", ++index}, {"call", "DL1ABC"}, {"runId", "3f2a9c1e-5b7d-4e8a-9c0f-1a2b3c4d5e6f"}});
  }
  logger.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InfoRecordWithThreeFields);

void BM_RecordBelowThreshold(benchmark::State& state) {
  platform::VirtualEventLoop loop;
  auto folder = benchFolder();
  auto logger = logging::AppLogger::fileBacked(folder, "# bench", loop);
  for (auto _ : state) logger->debug("mixer block", "audio");
  logger.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordBelowThreshold);

}  // namespace
