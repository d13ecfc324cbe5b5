// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "db/app_database.h"
#include "platform/save_file_dialog.h"
#include "training/training_run_review.h"

namespace voxtrel::app {

// The name a run's file is offered under: "<CALL>-<week>.voxtrel-run" for a challenge, which is how the
// week's files sit together in a shared folder, else "<contest>-<date>.voxtrel-run".
[[nodiscard]] std::string proposedRunFileName(const training::TrainingRunReview& review);

// "Export run": asks where, and writes the run's file whole or not at all. Absent when the user cancels;
// raises with the reason when the file cannot be made or written, or the chosen file is one an export must
// not replace.
[[nodiscard]] async::Task<std::optional<std::filesystem::path>> exportRunFile(
    db::AppDatabase& database, platform::SaveFileDialog& dialog, training::TrainingRunReview review,
    std::vector<std::filesystem::path> ownFolders, std::filesystem::path keyFolder);

}  // namespace voxtrel::app
