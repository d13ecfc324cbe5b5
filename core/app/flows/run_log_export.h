// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "async/task.h"
#include "contest_type/contest_type.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "platform/save_file_dialog.h"
#include "settings/app_settings.h"
#include "training/log_export.h"
#include "training/training_run_review.h"

namespace voxtrel::app {

enum class LogFileFormat { cabrillo, adif };

// The run's QSOs as a contest log holds them, with what `station` sent in each: its serial number
// counting every QSO before, or its exchange from the settings.
[[nodiscard]] std::vector<training::ExportedQso> exportedQsos(const std::vector<db::QsoTableData>& rows,
                                                              const training::TrainingRunMetadata& run,
                                                              const std::string& station, const dxcc::DxccManager& dxcc,
                                                              const settings::AppSettings& settings);

// What the Cabrillo header of `run` claims: its score, and LOCATION where the contest asks for it, from the
// exchange `station` sent (the configured values, as the run read them).
[[nodiscard]] training::CabrilloClaim cabrilloClaimOf(const training::TrainingRunReview& run,
                                                      const std::string& station, const dxcc::DxccManager& dxcc,
                                                      const settings::AppSettings& settings);

// Takes a finished run's log away in a contest log file: asks where (proposing "<contest>-<date>.log" or
// ".adi"), reads the run's QSOs, adds what the station sent in each (its serial number counting every QSO
// before, or its exchange from the settings), and writes the file whole or not at all. Absent when the
// user cancels; raises when the log cannot be read or the file cannot be written, or with the reason when
// the chosen file is one an export must not replace (see `exportTargetProblem`).
[[nodiscard]] async::Task<std::optional<std::filesystem::path>> exportRunLog(
    db::AppDatabase& database, const dxcc::DxccManager& dxcc, const settings::AppSettings& settings,
    platform::SaveFileDialog& dialog, training::TrainingRunReview run, LogFileFormat format,
    std::vector<std::filesystem::path> ownFolders);

}  // namespace voxtrel::app
