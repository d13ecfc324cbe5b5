// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/flows/run_file_export.h"

#include <algorithm>

#include "app/flows/export_to_file.h"
#include "contest_run/verify/stored_run_file.h"
#include "training/log_export.h"

namespace voxtrel::app {

// Makes a run's file from the database, then hands its encoded text and a proposed name to the
// export flow, which asks for the target and writes it. The name comes from the run's metadata
// alone.
std::string proposedRunFileName(const training::TrainingRunReview& review) {
  const auto& run = review.metadata;
  std::string name;
  // A challenge run without kept settings has no callsign to read here, so it too is named by
  // contest and date.
  if (!run.challenge.empty() && run.settings) {
    name = run.settings->stationCallsign;
    // A slash would split the name into folders: DL/K1ABC becomes DL-K1ABC.
    std::ranges::replace(name, '/', '-');
    name.append("-");
    name.append(run.challenge);
  } else {
    name = training::sponsorContestName(run.choices.contestId);
    name.append("-");
    name.append(formatUtcTimestamp(run.startedAt).substr(0, 10));
  }
  name.append(contest_run::RunFile::kExtension);
  return name;
}

async::Task<std::optional<std::filesystem::path>> exportRunFile(db::AppDatabase& database,
                                                                platform::SaveFileDialog& dialog,
                                                                training::TrainingRunReview review,
                                                                std::vector<std::filesystem::path> ownFolders,
                                                                std::filesystem::path keyFolder) {
  // Made before asking where, so that a run that cannot have a file says so at once.
  const contest_run::RunFile file = co_await contest_run::storedRunFile(database, review, std::move(keyFolder));
  // The name is still read from `review` here, so it must not be moved into the call above.
  co_return co_await exportToFile(dialog, "Export run", proposedRunFileName(review), std::move(ownFolders),
                                  file.encode());
}

}  // namespace voxtrel::app
