// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "platform/save_file_dialog.h"

namespace voxtrel::app {

// What an export writes, made only once the user has chosen where, so that a cancel reads nothing.
using ExportText = std::function<async::Task<std::string>()>;

// Takes something away in a file of the user's: asks where under `title`, proposing `proposedName`; refuses
// a file an export must not replace (see `exportTargetProblem`) before anything is made for it; then makes
// the text and writes it whole or not at all. Absent when the user cancels; raises with the reason when the
// target is refused, the text cannot be made or the file cannot be written.
[[nodiscard]] async::Task<std::optional<std::filesystem::path>> exportToFile(
    platform::SaveFileDialog& dialog, std::string title, std::string proposedName,
    std::vector<std::filesystem::path> ownFolders, ExportText text);
// The same for a text made already.
[[nodiscard]] async::Task<std::optional<std::filesystem::path>> exportToFile(
    platform::SaveFileDialog& dialog, std::string title, std::string proposedName,
    std::vector<std::filesystem::path> ownFolders, std::string text);

// Writes `text` to `target`, named already, whole or not at all and readable as the user's umask allows;
// raises with the reason when `target` is a file an export must not replace, or the write fails.
void writeExport(const std::filesystem::path& target, const std::string& text,
                 const std::vector<std::filesystem::path>& ownFolders);

}  // namespace voxtrel::app
