#include "ui/panels/qso_record_table.h"

#include "contest_run/session/qso_results.h"

namespace voxtrel::ui {

QsoRecordTable::QsoRecordTable(contest_run::ContestManager& manager) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  get_style_context()->add_class("qso-table-panel");
  pack_start(_log, Gtk::PACK_EXPAND_WIDGET);
  _rows = manager.rowsStream().listen(
      [this](const std::vector<db::QsoTableData>& rows) { _log.show(contest_run::qsoResultsFromRecords(rows)); });
  show_all();
}

}  // namespace voxtrel::ui
