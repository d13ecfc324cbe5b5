// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of logging on the hot path: one info record with three fields formatted and buffered for the
// file, one record dropped below the threshold, and redacting a long message.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "logging/app_logger.h"
#include "logging/redaction.h"
#include "async/virtual_event_loop.h"

namespace {
using namespace voxtrel;

std::filesystem::path benchFolder() {
  auto folder = std::filesystem::temp_directory_path() / "voxtrel-logger-bench";
  std::filesystem::remove_all(folder);
  return folder;
}

void BM_InfoRecordWithThreeFields(benchmark::State& state) {
  async::VirtualEventLoop loop;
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
  async::VirtualEventLoop loop;
  auto folder = benchFolder();
  auto logger = logging::AppLogger::fileBacked(folder, "# bench", loop);
  for (auto _ : state) logger->debug("mixer block", "audio");
  logger.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordBelowThreshold);

}  // namespace

// Redacting one long message full of home paths (a pasted log, a path list) must stay linear in its length.
void BM_RedactLongMessage(benchmark::State& state) {
  const logging::HomeRedactor redactor({"/home/op1"});
  std::string message;
  while (message.size() < static_cast<std::size_t>(state.range(0))) message += "/home/op1/x /home/bob/y ";
  for (auto _ : state) benchmark::DoNotOptimize(redactor.redactText(message));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_RedactLongMessage)->Arg(1 << 14)->Arg(1'310'720);
