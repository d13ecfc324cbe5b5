// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/stored_run_file.h"

#include "async/worker_pool.h"
#include "contest_run/verify/run_file_of.h"

namespace voxtrel::contest_run {

// Gathers a stored run's QSOs and events from the database, builds its run file and signs it, in
// that order.
async::Task<RunFile> storedRunFile(db::AppDatabase& database, training::TrainingRunReview review,
                                   std::filesystem::path keyFolder) {
  std::vector<db::QsoTableData> qsos;
  std::vector<training::TrainingRunEvent> events;
  try {
    qsos = co_await database.qsosOfRun(review.metadata.runId);
    // Decoded inside the `try`, so that an unreadable event also ends as a `RunFileError`.
    for (const auto& row : co_await database.eventsOfRun(review.metadata.runId))
      events.push_back(training::TrainingRunEvent::decode(row.payload));
  } catch (const std::exception& error) {
    throw RunFileError(std::string("The run's log cannot be read: ") + error.what());
  }
  RunFile file = runFileOf(review, qsos, events);
  // Finding or making the key touches the disk, so it is done on a worker.
  auto key = [folder = std::move(keyFolder)] { return RunKey::inFolder(folder); };
  file.signWith(co_await async::onWorker(std::move(key)));
  co_return file;
}

}  // namespace voxtrel::contest_run
