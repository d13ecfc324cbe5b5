// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_file_export.h"

#include <algorithm>

#include "async/worker_pool.h"
#include "contest_run/verify/run_file_of.h"
#include "platform/atomic_file.h"
#include "platform/export_target.h"
#include "training/log_export.h"

namespace voxtrel::contest_run {

// Turns a stored run into a signed file and saves it where the user chooses. The export builds the
// file through `storedRunFile`, which reads the run's rows, has `runFileOf` assemble them and
// signs the result; only then does it open the dialog with a proposed name and write the encoded
// text on a worker. Failures come out as exceptions, a cancelled dialog as an empty result.
async::Task<RunFile> storedRunFile(db::AppDatabase& database, training::TrainingRunReview review,
                                   std::filesystem::path keyFolder) {
  std::vector<db::QsoTableData> qsos;
  std::vector<training::TrainingRunEvent> events;
  try {
    qsos = co_await database.qsosOfRun(review.metadata.runId);
    for (const auto& row : co_await database.eventsOfRun(review.metadata.runId))
      events.push_back(training::TrainingRunEvent::decode(row.payload));
  } catch (const std::exception& error) {
    throw RunFileError(std::string("The run's log cannot be read: ") + error.what());
  }
  // Outside the `try`, so that its own `RunFileError` keeps its text instead of being reported as
  // an unreadable log.
  RunFile file = runFileOf(review, qsos, events);
  auto key = [folder = std::move(keyFolder)] { return RunKey::inFolder(folder); };
  file.signWith(co_await async::onWorker(std::move(key)));
  co_return file;
}

std::string proposedRunFileName(const training::TrainingRunReview& review) {
  const auto& run = review.metadata;
  std::string name;
  if (!run.challenge.empty() && run.settings) {
    name = run.settings->stationCallsign;
    // A slash would split the name into folders: N0CALL/P in 2026-W51 gives
    // "N0CALL-P-2026-W51.voxtrel-run".
    std::ranges::replace(name, '/', '-');
    name.append("-");
    name.append(run.challenge);
  } else {
    name = training::sponsorContestName(run.contestId);
    name.append("-");
    name.append(formatUtcTimestamp(run.startedAt).substr(0, 10));
  }
  name.append(RunFile::kExtension);
  return name;
}

async::Task<std::optional<std::filesystem::path>> exportRunFile(db::AppDatabase& database,
                                                                platform::SaveFileDialog& dialog,
                                                                training::TrainingRunReview review,
                                                                std::vector<std::filesystem::path> ownFolders,
                                                                std::filesystem::path keyFolder) {
  // Made before asking where, so that a run that cannot have a file says so at once.
  const RunFile file = co_await storedRunFile(database, review, std::move(keyFolder));
  const std::optional<std::filesystem::path> target =
      co_await dialog.chooseSaveFile("Export run", proposedRunFileName(review));
  if (!target) co_return std::nullopt;
  if (const auto problem = platform::exportTargetProblem(*target, ownFolders)) throw std::runtime_error(*problem);
  // The task owns its path and text, so the worker uses none of this coroutine's locals; the path
  // is copied, not moved, because it is returned below.
  auto write = [target = *target, text = file.encode()] {
    platform::writeFileAtomically(target, text, platform::FileAccess::asUmaskAllows);
    return true;
  };
  (void)co_await async::onWorker(std::move(write));
  co_return target;
}

}  // namespace voxtrel::contest_run
