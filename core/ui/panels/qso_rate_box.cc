#include "ui/panels/qso_rate_box.h"

#include "contest_run/session/qso_rate.h"
#include "logging/log.h"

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
  _ticks = _manager.contestTimer().elapseTimeStream().listen(
      [this](const std::chrono::seconds& elapsed) { _update(elapsed.count()).detach(); });
  show_all();
}

async::Task<void> QsoRateBox::_update(std::int64_t elapsedSeconds) {
  const async::LifeToken::Watch life = _life.watch();
  std::vector<std::int64_t> times;
  if (elapsedSeconds > 0) {
    try {
      times = co_await _manager.recentCurrentRunQsoTimes();
    } catch (const std::exception& error) {
      // The text stays until a later tick succeeds.
      logging::log().warn("QSO rate unavailable", "contest", {.error = error});
      co_return;
    }
  }
  if (life.ended()) co_return;
  if (const auto text = contest_run::qsoRateText(elapsedSeconds, times)) _rate.set_text(*text);
}

}  // namespace voxtrel::ui
