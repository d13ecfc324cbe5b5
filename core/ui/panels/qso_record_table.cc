#include "ui/panels/qso_record_table.h"

namespace voxtrel::ui {
namespace {

// Colours of the theme, resolved from its named colours when the table is styled.
Glib::ustring namedColour(Gtk::Widget& widget, const char* name, const char* fallback) {
  Gdk::RGBA colour;
  if (widget.get_style_context()->lookup_color(name, colour)) return colour.to_string();
  return fallback;
}

}  // namespace

QsoRecordTable::Columns::Columns() {
  add(time);
  add(call);
  add(rst);
  add(exchange);
  add(corrections);
  add(callColour);
  add(exchangeColour);
  add(background);
}

QsoRecordTable::QsoRecordTable(db::AppDatabase& database, contest_run::ContestManager& manager)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _database(database), _rows(Gtk::ListStore::create(_columns)) {
  get_style_context()->add_class("qso-table-panel");
  _view.set_model(_rows);
  _view.get_style_context()->add_class("iosevka");
  _view.set_can_focus(false);
  const auto addColumn = [this](const char* title, const Gtk::TreeModelColumn<Glib::ustring>& text,
                                const Gtk::TreeModelColumn<Glib::ustring>* colour) {
    auto* renderer = Gtk::manage(new Gtk::CellRendererText());
    renderer->property_ellipsize() = Pango::ELLIPSIZE_END;
    auto* column = Gtk::manage(new Gtk::TreeViewColumn(title, *renderer));
    column->add_attribute(renderer->property_text(), text);
    column->add_attribute(renderer->property_cell_background(), _columns.background);
    if (colour != nullptr) column->add_attribute(renderer->property_foreground(), *colour);
    column->set_expand(true);
    column->set_clickable(false);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_fixed_width(60);
    _view.append_column(*column);
  };
  addColumn("UTC", _columns.time, nullptr);
  addColumn("Call", _columns.call, &_columns.callColour);
  addColumn("Rst", _columns.rst, nullptr);
  addColumn("Exchange", _columns.exchange, &_columns.exchangeColour);
  addColumn("Corrections", _columns.corrections, nullptr);
  _view.get_accessible()->set_name("QSO log");
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.add(_view);
  pack_start(_scroller, Gtk::PACK_EXPAND_WIDGET);

  _runs = manager.contestRunIdStream().listen([this](const std::string& runId) { _follow(runId); });
  show_all();
}

void QsoRecordTable::_follow(const std::string& runId) {
  if (runId.empty()) return;
  _query.cancel();
  _query = _database.watchQsosOfRun(
      runId, [this](const std::vector<db::QsoTableData>& rows) { _show(contest_run::qsoResultsFromRecords(rows)); });
}

void QsoRecordTable::_show(const std::vector<contest_run::QsoResult>& results) {
  const Glib::ustring onSurface = namedColour(*this, "md_on_surface", "#1a1c1e");
  const Glib::ustring error = namedColour(*this, "md_error", "#ba1a1a");
  const Glib::ustring stripe = namedColour(*this, "md_surface_variant", "#e0e2ec");
  _rows->clear();
  for (std::size_t i = 0; i < results.size(); ++i) {
    const auto& result = results[i];
    auto row = *_rows->append();
    row[_columns.time] = result.time;
    row[_columns.call] = result.call.text;
    row[_columns.callColour] = result.call.correct ? onSurface : error;
    row[_columns.rst] = result.rst;
    row[_columns.exchange] = result.exchange.text;
    row[_columns.exchangeColour] = result.exchange.correct ? onSurface : error;
    row[_columns.corrections] = result.corrections;
    // Every second row striped.
    row[_columns.background] = i % 2 == 1 ? stripe : Glib::ustring();
  }
  // Once the new rows are laid out, the newest one at the bottom is shown.
  _scroll.disconnect();
  _scroll = Glib::signal_idle().connect(sigc::mem_fun(*this, &QsoRecordTable::_scrollToBottom), Glib::PRIORITY_LOW);
}

bool QsoRecordTable::_scrollToBottom() {
  const auto adjustment = _scroller.get_vadjustment();
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  return false;
}

}  // namespace voxtrel::ui
