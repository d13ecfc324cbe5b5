// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/qso_rate_box.h"

#include "app/views/qso_rate.h"
#include "contest_type/qso_duplicates.h"

namespace voxtrel::ui {

QsoRateBox::QsoRateBox(contest_run::ContestManager& manager) : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _manager(manager) {
  get_style_context()->add_class("rate-box");
  set_size_request(-1, 92);
  _caption.set_xalign(0);
  _caption.set_margin_start(16);
  _caption.set_margin_top(6);
  _caption.get_style_context()->add_class("title-medium");
  _rate.get_style_context()->add_class("rate-text");
  _rate.set_margin_start(16);
  _rate.set_margin_end(16);
  // As wide as a four-figure rate ("1234.5 QSOs/h") whatever it says now, so the band never shifts.
  _rate.set_width_chars(13);
  _rate.set_max_width_chars(13);
  _rate.set_ellipsize(Pango::ELLIPSIZE_END);
  _rate.get_accessible()->set_description("QSO rate");
  pack_start(_caption, Gtk::PACK_SHRINK);
  pack_start(_rate, Gtk::PACK_EXPAND_WIDGET);
  _ticks = _manager.contestTimer().elapseTimeStream().listen([this](const std::chrono::seconds& elapsed) {
    _elapsedSeconds = elapsed.count();
    _show();
  });
  // Each run's log comes whole on every change: its distinct QSOs are counted as the review counts them.
  _rows = _manager.rowsStream().listen([this](const std::vector<db::QsoTableData>& rows) {
    _uniqueQsos = static_cast<std::int64_t>(contest_type::uniqueQsos(rows).size());
    _show();
  });
  show_all();
}

void QsoRateBox::_show() { _rate.set_text(app::qsoRateText(_elapsedSeconds, _uniqueQsos)); }

}  // namespace voxtrel::ui
