// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/flows/export_to_file.h"

#include <stdexcept>

#include "async/worker_pool.h"
#include "platform/atomic_file.h"
#include "platform/export_target.h"

namespace voxtrel::app {
namespace {

// Takes a text from its maker to a file the user picks: the dialog names the target, the text is
// made, and a worker writes it. A cancelled dialog ends the flow before any text is made, and so
// does a forbidden target, which raises a `runtime_error`. Both overloads meet in the one that
// takes an `ExportText`, and the writing goes through `writeExport`.
void refuseForbiddenTarget(const std::filesystem::path& target, const std::vector<std::filesystem::path>& ownFolders) {
  if (const auto problem = platform::exportTargetProblem(target, ownFolders)) throw std::runtime_error(*problem);
}

}  // namespace

async::Task<std::optional<std::filesystem::path>> exportToFile(platform::SaveFileDialog& dialog, std::string title,
                                                               std::string proposedName,
                                                               std::vector<std::filesystem::path> ownFolders,
                                                               ExportText text) {
  const std::optional<std::filesystem::path> target =
      co_await dialog.chooseSaveFile(std::move(title), std::move(proposedName));
  if (!target) co_return std::nullopt;
  refuseForbiddenTarget(*target, ownFolders);
  std::string made = co_await text();
  // The worker's closure owns all it needs. `target` is copied, not moved, because it is returned
  // below.
  auto write = [target = *target, made = std::move(made), ownFolders = std::move(ownFolders)] {
    // Checked again as it is written: the text may have taken a while to make.
    writeExport(target, made, ownFolders);
    return true;
  };
  (void)co_await async::onWorker(std::move(write));
  co_return target;
}

async::Task<std::optional<std::filesystem::path>> exportToFile(platform::SaveFileDialog& dialog, std::string title,
                                                               std::string proposedName,
                                                               std::vector<std::filesystem::path> ownFolders,
                                                               std::string text) {
  // The coroutine reads `made` through its closure, which lives on in the other overload's `text`
  // parameter until the text is there.
  ExportText ready = [made = std::move(text)]() -> async::Task<std::string> { co_return made; };
  co_return co_await exportToFile(dialog, std::move(title), std::move(proposedName), std::move(ownFolders),
                                  std::move(ready));
}

void writeExport(const std::filesystem::path& target, const std::string& text,
                 const std::vector<std::filesystem::path>& ownFolders) {
  refuseForbiddenTarget(target, ownFolders);
  platform::writeFileAtomically(target, text, platform::FileAccess::asUmaskAllows);
}

}  // namespace voxtrel::app
