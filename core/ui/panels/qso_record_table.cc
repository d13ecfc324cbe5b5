#include "ui/panels/qso_record_table.h"

namespace voxtrel::ui {

QsoRecordTable::QsoRecordTable(db::AppDatabase& database, contest_run::ContestManager& manager)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _database(database) {
  get_style_context()->add_class("qso-table-panel");
  pack_start(_log, Gtk::PACK_EXPAND_WIDGET);
  _runs = manager.contestRunIdStream().listen([this](const std::string& runId) { _follow(runId); });
  show_all();
}

void QsoRecordTable::_follow(const std::string& runId) {
  if (runId.empty()) return;
  _query.cancel();
  _query = _database.watchQsosOfRun(runId, [this](const std::vector<db::QsoTableData>& rows) {
    _log.show(contest_run::qsoResultsFromRecords(rows));
  });
}

}  // namespace voxtrel::ui
