#include "ui/panels/qso_log_view.h"

namespace voxtrel::ui {
namespace {

// Colours of the theme, resolved from its named colours when the rows are made.
Glib::ustring namedColour(Gtk::Widget& widget, const char* name, const char* fallback) {
  Gdk::RGBA colour;
  if (widget.get_style_context()->lookup_color(name, colour)) return colour.to_string();
  return fallback;
}

}  // namespace

QsoLogView::Columns::Columns() {
  add(time);
  add(call);
  add(rst);
  add(exchange);
  add(corrections);
  add(callColour);
  add(exchangeColour);
  add(striped);
}

QsoLogView::QsoLogView() : _rows(Gtk::ListStore::create(_columns)) {
  _view.set_model(_rows);
  _view.get_style_context()->add_class("iosevka");
  _view.set_can_focus(false);
  const auto addColumn = [this](const char* title, const Gtk::TreeModelColumn<Glib::ustring>& text,
                                const Gtk::TreeModelColumn<Glib::ustring>* colour) {
    auto* renderer = Gtk::manage(new Gtk::CellRendererText());
    renderer->property_ellipsize() = Pango::ELLIPSIZE_END;
    auto* column = Gtk::manage(new Gtk::TreeViewColumn(title, *renderer));
    column->add_attribute(renderer->property_text(), text);
    // The stripe is switched per row; a renderer keeps the last colour it was given, so the colour is
    // set once and only whether it shows changes.
    renderer->property_cell_background() = namedColour(*this, "md_surface_variant", "#e0e2ec");
    column->add_attribute(renderer->property_cell_background_set(), _columns.striped);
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
  // Every row is one line of the same font: the view measures one and lays out only what is in sight.
  _view.set_fixed_height_mode(true);
  _view.get_accessible()->set_name("QSO log");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  add(_view);
}

void QsoLogView::show(const std::vector<contest_run::QsoResult>& results) {
  const Glib::ustring onSurface = namedColour(*this, "md_on_surface", "#1a1c1e");
  const Glib::ustring error = namedColour(*this, "md_error", "#ba1a1a");
  // Detached while it is refilled, the view is laid out once instead of once per row.
  _view.unset_model();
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
    row[_columns.striped] = i % 2 == 1;
  }
  _view.set_model(_rows);
  // Once the new rows are laid out, the newest one at the bottom is shown.
  _scroll.disconnect();
  _scroll = Glib::signal_idle().connect(sigc::mem_fun(*this, &QsoLogView::_scrollToBottom), Glib::PRIORITY_LOW);
}

bool QsoLogView::_scrollToBottom() {
  const auto adjustment = get_vadjustment();
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  return false;
}

}  // namespace voxtrel::ui
