// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/qso_record_table.h"

#include "app/views/qso_results.h"

namespace voxtrel::ui {

// Feeds the manager's rows to the log view and turns an activated row back into the QSO behind it.
// The listener replaces _shown and the view's rows together, and the view's index is used on
// _shown directly, so the results must keep the order of the records.
QsoRecordTable::QsoRecordTable(contest_run::ContestManager& manager)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _manager(manager) {
  get_style_context()->add_class("qso-table-panel");
  pack_start(_log, Gtk::PACK_EXPAND_WIDGET);
  _rows = manager.rowsStream().listen([this](const std::vector<db::QsoTableData>& rows) {
    _shown = rows;
    const auto& run = _manager.metadata();
    const auto& contest = _manager.contestType();
    // Without a run the start time is a default UtcTime; without a contest type a report is taken
    // as sent.
    _log.show(
        app::qsoResultsFromRecords(rows, {.runStartedAt = run ? run->startedAt : UtcTime{},
                                          .sendsReport = contest == nullptr || contest->definition().sendsReport()}));
  });
  _log.onRowActivated([this](std::size_t index) {
    const auto& run = _manager.metadata();
    if (_manager.isContestRunning() || !run || index >= _shown.size()) return;
    const db::QsoTableData& qso = _shown[index];
    (void)_manager.hearAgain(*run, qso.callsignCorrect, qso.utcInSeconds).detach();
  });
  show_all();
}

}  // namespace voxtrel::ui
