// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "logging/diagnostic_summary.h"
#include "platform/clipboard.h"
#include "platform/directories.h"
#include "platform/export_target.h"
#include "platform/save_file_dialog.h"
#include "platform/screen_notices.h"
#include "async/task.h"

namespace voxtrel::logging {

// What a user hands over when something went wrong: a summary of the log on the clipboard, or every log
// file in a ZIP archive saved where the user chooses.
class Diagnostics {
 public:
  // `ownFolders` are where the program keeps its history, settings and logs: no archive replaces a file there.
  Diagnostics(const platform::Directories& directories, platform::Clipboard& clipboard,
              platform::SaveFileDialog& saveDialog, platform::OwnFolders ownFolders)
      : _directories(directories), _clipboard(clipboard), _saveDialog(saveDialog), _ownFolders(std::move(ownFolders)) {}

  // The summary of the current log, including the records written just before the call.
  [[nodiscard]] async::Task<std::string> diagnosticSummary(DiagnosticSummaryOptions options = {});
  // Asks where to save and writes the archive there; absent when the user cancels. Raises, with the reason,
  // when the chosen file is one an export must not replace (see `exportTargetProblem`).
  [[nodiscard]] async::Task<std::optional<std::filesystem::path>> exportLogArchive();

  // The user's actions, from a screen that may close meanwhile.
  [[nodiscard]] async::Task<void> copyDiagnosticSummary(std::weak_ptr<platform::ScreenNotices> screen);
  [[nodiscard]] async::Task<void> exportDiagnosticArchive(std::weak_ptr<platform::ScreenNotices> screen);

 private:
  [[nodiscard]] std::filesystem::path _logFolder() const;

  const platform::Directories& _directories;
  platform::Clipboard& _clipboard;
  platform::SaveFileDialog& _saveDialog;
  platform::OwnFolders _ownFolders;
};

}  // namespace voxtrel::logging
