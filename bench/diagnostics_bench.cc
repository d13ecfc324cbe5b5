// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting a full log folder: "latest.log" and ten rotated files of 5 MiB each.
#include <benchmark/benchmark.h>

#include <chrono>

#include "logging/diagnostic_summary.h"
#include "logging/log_archive.h"
#include "support/temp_dir.h"

namespace {
using namespace voxtrel;

void BM_ExportElevenFilesOf5MiB(benchmark::State& state) {
  testing::TempDir folder;
  std::string content;
  // Stops at the first whole line that brings the text to 5 MiB or more, so a file exceeds that
  // size by less than one line.
  for (int line = 0; content.size() < 5 * 1024 * 1024; ++line) {
    content += "2026-12-15T09:00:00.123Z INFO  contest.answer Answer served runId=\"0b6f\" questionIndex=" +
               std::to_string(line) + " call=\"DL" + std::to_string(line % 10) + "ABC\" exchange=\"" +
               std::to_string(line % 40) + "\"\n";
  }
  testing::writeFile(folder / "latest.log", content);
  for (int i = 0; i < 10; ++i)
    testing::writeFile(folder / ("2026-12-0" + std::to_string(i) + "-00-00-00-000.log"), content);
  // Built once, outside the timed loop; listing the log files is repeated in each iteration and
  // counts towards the figure.
  const std::string summary = logging::buildDiagnosticSummary(folder.path(), {}, {}, std::chrono::system_clock::now());
  // A folder apart from the logs, so the archive never lands in the folder being listed.
  testing::TempDir target;
  for (auto _ : state) {
    logging::writeLogArchive(target / "export.zip", summary, logging::listLogFiles(folder.path()),
                             std::chrono::system_clock::now());
  }
}
// Wall-clock time is measured, so waiting for the disk counts as well as processor work.
BENCHMARK(BM_ExportElevenFilesOf5MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
