// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/diagnostics.h"

#include "logging/log.h"
#include "logging/log_archive.h"
#include "logging/log_directory.h"
#include "logging/session_header.h"
#include "async/main_loop.h"

namespace voxtrel::logging {
namespace {

using namespace std::chrono_literals;

// Gathers what a user can hand over about a problem, as a text summary or an archive. The public
// tasks first make the logger write its waiting records, then collect folder, header and time on
// the loop and leave the file work to a worker. The two screen actions build on them and add
// clipboard and notice, looking the screen up again after each wait because it may have closed.
std::shared_ptr<platform::ScreenNotices> shownScreen(const std::weak_ptr<platform::ScreenNotices>& screen) {
  auto shown = screen.lock();
  return shown && shown->isShown() ? shown : nullptr;
}

}  // namespace

// Prefers the folder recorded for this session, so the report reads where the log is really
// written; resolving is the fallback.
std::filesystem::path Diagnostics::_logFolder() const {
  const auto& recorded = logSession().location;
  return recorded ? recorded->directory : resolveLogDirectory(_directories).directory;
}

async::Task<std::string> Diagnostics::diagnosticSummary(DiagnosticSummaryOptions options) {
  // Records still held by the file output would otherwise be missing: those of the last moments.
  log().writeWaitingRecords();
  // Everything is captured by value, since the worker must not reach into loop-only state such as
  // the session or this object.
  auto build = [folder = _logFolder(), header = logSession().headerLines, options, now = async::mainLoop().wallNow()] {
    return buildDiagnosticSummary(folder, header, options, now);
  };
  co_return co_await async::onWorker(std::move(build));
}

async::Task<std::optional<std::filesystem::path>> Diagnostics::exportLogArchive() {
  // One time serves the proposed name, the summary and the archive, so they agree however long the
  // dialog stays open.
  const auto now = async::mainLoop().wallNow();
  std::string proposedName = diagnosticArchiveName(now);
  const std::optional<std::filesystem::path> target =
      co_await _saveDialog.chooseSaveFile("Export logs", std::move(proposedName));
  if (!target) co_return std::nullopt;
  // Checked before anything is written, so a refused target is left untouched.
  if (const auto problem = platform::exportTargetProblem(*target, _ownFolders())) throw std::runtime_error(*problem);
  // Done after the dialog, so records logged while it was open are included.
  log().writeWaitingRecords();
  // One trip to a worker reads the log for the summary and writes the archive, from one log folder.
  auto write = [target = *target, folder = _logFolder(), header = logSession().headerLines, now] {
    writeLogArchive(target, buildDiagnosticSummary(folder, header, {}, now), listLogFiles(folder), now);
    return true;
  };
  co_await async::onWorker(std::move(write));
  co_return target;
}

async::Task<void> Diagnostics::copyDiagnosticSummary(std::weak_ptr<platform::ScreenNotices> screen) {
  const DiagnosticSummaryOptions defaults;
  const std::string summary = co_await diagnosticSummary(defaults);
  _clipboard.setText(summary);
  if (const auto shown = shownScreen(screen))
    shown->showNotice("Diagnostics copied", platform::NoticeKind::success, 2s);
}

async::Task<void> Diagnostics::exportDiagnosticArchive(std::weak_ptr<platform::ScreenNotices> screen) {
  try {
    const std::optional<std::filesystem::path> written = co_await exportLogArchive();
    // If the screen has closed, the archive stays written but the clipboard is left alone.
    if (!written || !shownScreen(screen)) co_return;
    _clipboard.setText(written->string());
    if (const auto shown = shownScreen(screen)) {
      shown->showNotice("Exported to " + written->string(), platform::NoticeKind::success, 4s);
    }
  } catch (const std::exception& error) {
    // The failure ends here as a log record and a notice; the awaiting caller does not see it.
    log().error("log export failed", "crash", error);
    if (const auto shown = shownScreen(screen))
      shown->showNotice("Log export failed", platform::NoticeKind::warning, 4s);
  }
}

}  // namespace voxtrel::logging
