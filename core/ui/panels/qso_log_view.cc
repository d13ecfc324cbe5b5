// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/qso_log_view.h"

#include "ui/adapters/theme.h"

namespace voxtrel::ui {
namespace {

// Colours of the theme, resolved from its named colours when the rows are made.
Glib::ustring namedColour(Gtk::Widget& widget, const char* name, const char* fallback) {
  return themeColour(widget, name, fallback).to_string();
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
  addColumn("RST", _columns.rst, nullptr);
  addColumn("Exchange", _columns.exchange, &_columns.exchangeColour);
  addColumn("Corrections", _columns.corrections, nullptr);
  // Every row is one line of the same font: the view measures one and lays out only what is in sight.
  _view.set_fixed_height_mode(true);
  _view.get_accessible()->set_name("QSO log");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  add(_view);
  const auto adjustment = get_vadjustment();
  adjustment->signal_changed().connect([this] {
    if (_followNewest) _scrollToBottom();
  });
  // A hand scroll: the wheel or the scroll bar (the log never takes the keyboard).
  signal_scroll_event().connect(
      [this](GdkEventScroll*) {
        _followNewest = false;
        return false;
      },
      false);
  if (auto* bar = get_vscrollbar()) {
    bar->signal_button_press_event().connect(
        [this](GdkEventButton*) {
          _followNewest = false;
          return false;
        },
        false);
  }
}

void QsoLogView::show(const std::vector<app::QsoResult>& results) {
  _onSurface = namedColour(*this, "md_on_surface", "#1a1c1e");
  _error = namedColour(*this, "md_error", "#ba1a1a");
  const bool sameRun = !_shown.empty() && !results.empty() && _shown.front() == results.front();
  if (!sameRun) {
    // Another run: detached while it is refilled, the view is laid out once instead of once per row.
    _view.unset_model();
    _rows->clear();
    for (std::size_t i = 0; i < results.size(); ++i) _write(*_rows->append(), results[i], i);
    _view.set_model(_rows);
  } else {
    // The same run grown or corrected: only the rows that differ are written.
    auto row = _rows->children().begin();
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (i < _shown.size()) {
        if (!(_shown[i] == results[i])) _write(*row, results[i], i);
        ++row;
      } else {
        _write(*_rows->append(), results[i], i);
      }
    }
    while (row != _rows->children().end()) row = _rows->erase(row);
  }
  _shown = results;
  // The rows' new height is known once they are laid out; the adjustment tells when.
  _followNewest = true;
  _scrollToBottom();
}

void QsoLogView::_write(const Gtk::TreeRow& row, const app::QsoResult& result, std::size_t index) {
  row[_columns.time] = result.time;
  row[_columns.call] = result.call.text;
  row[_columns.callColour] = result.call.correct ? _onSurface : _error;
  row[_columns.rst] = result.rst;
  row[_columns.exchange] = result.exchange.text;
  row[_columns.exchangeColour] = result.exchange.correct ? _onSurface : _error;
  row[_columns.corrections] = result.corrections;
  row[_columns.striped] = index % 2 == 1;
}

void QsoLogView::_scrollToBottom() {
  const auto adjustment = get_vadjustment();
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
}

void QsoLogView::onRowActivated(std::function<void(std::size_t index)> activated) {
  _view.signal_row_activated().connect(
      [activated = std::move(activated)](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        if (!path.empty()) activated(static_cast<std::size_t>(path.front()));
      });
}

}  // namespace voxtrel::ui
