/*
 * Exports a finished run as a Cabrillo or ADIF file. The user picks the target first, then the
 * run's QSOs are read and turned into export records, the text is built from them, and a worker
 * writes it. The sent exchange is not read from the rows but built again from the contest, the
 * station and the settings.
 */
#include "contest_run/session/run_log_export.h"

#include "async/worker_pool.h"
#include "contest_type/contest_registry.h"
#include "contest_type/contest_type.h"
#include "platform/atomic_file.h"
#include "training/log_export.h"

namespace voxtrel::contest_run {

std::vector<training::ExportedQso> exportedQsos(const std::vector<db::QsoTableData>& rows,
                                                const training::TrainingRunMetadata& run, const std::string& station,
                                                const dxcc::DxccManager& dxcc, const settings::AppSettings& settings) {
  // Uses the exchange settings as they are at export, so a change made since the run shows in the
  // sent exchanges.
  const auto contest = contest_type::ContestRegistry::byId(run.contestId)
                           .buildContestType(dxcc, station, settings.stationExchangeConfig(run.contestId));
  const bool hasReport = contest->definition().sendsReport();
  std::vector<training::ExportedQso> qsos;
  // The sent exchange is built from the row's position, counted from 1: the first row gets number
  // 1, the second 2. The rows must therefore come in the order they were logged.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    qsos.push_back({.elapsedSeconds = rows[k].utcInSeconds,
                    .sentExchange = contest->buildMyExchange(static_cast<int>(k + 1)),
                    .call = rows[k].callsign,
                    .receivedExchange = rows[k].exchange,
                    .report = hasReport ? "59" : ""});
  }
  return qsos;
}

async::Task<std::optional<std::filesystem::path>> exportRunLog(db::AppDatabase& database, const dxcc::DxccManager& dxcc,
                                                               const settings::AppSettings& settings,
                                                               platform::SaveFileDialog& dialog,
                                                               training::TrainingRunReview run, LogFileFormat format) {
  // Refers into `run`, which the coroutine holds by value, so it stays valid across the waits
  // below.
  const training::TrainingRunMetadata& metadata = run.metadata;
  const std::string date = formatUtcTimestamp(metadata.startedAt).substr(0, 10);
  std::string proposedName = training::sponsorContestName(metadata.contestId) + "-" + date +
                             (format == LogFileFormat::cabrillo ? ".log" : ".adi");
  const std::optional<std::filesystem::path> target = co_await dialog.chooseSaveFile(
      format == LogFileFormat::cabrillo ? "Export Cabrillo log" : "Export ADIF log", std::move(proposedName));
  // A cancelled dialog ends here, before the database is read or anything is written.
  if (!target) co_return std::nullopt;
  const std::vector<db::QsoTableData> rows = co_await database.qsosOfRun(metadata.runId);
  // The station as it was logged; the settings' callsign only for a run without QSOs.
  const std::string station = rows.empty() ? settings.stationCallsign() : rows.front().stationCallsign;
  const std::vector<training::ExportedQso> qsos = exportedQsos(rows, metadata, station, dxcc, settings);
  std::string text = format == LogFileFormat::cabrillo ? training::cabrilloLog(metadata, station, qsos)
                                                       : training::adifLog(metadata, station, qsos);
  // The worker gets its own path and text. `target` is copied, not moved, because it is still
  // returned after the write.
  auto write = [target = *target, text = std::move(text)] {
    platform::writeFileAtomically(target, text);
    return true;
  };
  (void)co_await async::onWorker(std::move(write));
  co_return target;
}

}  // namespace voxtrel::contest_run
