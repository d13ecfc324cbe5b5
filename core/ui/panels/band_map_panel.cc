// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/panels/band_map_panel.h"

#include "app/views/band_map_rows.h"

namespace voxtrel::ui {

// Redraws the whole list whenever the entries, the tuned frequency or the running state changes.
// The three listeners ignore the value they are handed and call _show(), which reads the map and
// the frequency afresh from the manager. Each redraw ends by queueing one idle callback that
// scrolls to the radio's line.
BandMapPanel::BandMapPanel(contest_run::ContestManager& manager)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), _manager(manager) {
  get_style_context()->add_class("band-map");
  get_accessible()->set_name("Band map");
  _caption.set_xalign(0);
  _caption.get_style_context()->add_class("band-map-caption");
  pack_start(_caption, Gtk::PACK_SHRINK);
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.set_can_focus(false);
  _scroller.add(_lines);
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(_scroller.get_child())) viewport->set_shadow_type(Gtk::SHADOW_NONE);
  pack_start(_scroller, Gtk::PACK_EXPAND_WIDGET);
  set_can_focus(false);
  _entries = _manager.bandMapStream().listen([this](const std::vector<contest_run::BandMapEntry>&) { _show(); });
  _tuned = _manager.vfoStream().listen([this](std::int64_t) { _show(); });
  _running = _manager.isContestRunningStream().listen([this](bool) { _show(); });
  _show();
}

void BandMapPanel::_show() {
  // The old labels leave the box before their owners are destroyed. _radio points at one of them,
  // so it is cleared in the same step, and the idle callback tests it for null.
  for (auto& line : _shown) _lines.remove(*line);
  _shown.clear();
  _radio = nullptr;
  const auto rows = app::bandMapRows(_manager.bandMap(), _manager.vfoHz());
  for (const auto& row : rows) {
    auto line = std::make_unique<Gtk::Label>(row.call.empty() ? "▶ " + row.frequency : row.frequency + "  " + row.call);
    line->set_xalign(0);
    auto style = line->get_style_context();
    if (row.kind) {
      style->add_class("band-map-" + std::string(contest_run::name(*row.kind)));
    } else {
      style->add_class("band-map-radio");
      _radio = line.get();
    }
    if (row.tuned) style->add_class("band-map-tuned");
    line->get_accessible()->set_name(row.spoken);
    _lines.pack_start(*line, Gtk::PACK_SHRINK);
    line->show();
    _shown.push_back(std::move(line));
  }
  // The radio's line is no station: five rows with the radio among them are described as "4
  // stations", two as "1 station".
  const auto stations = rows.size() - (_radio != nullptr ? 1 : 0);
  get_accessible()->set_description(std::to_string(stations) + (stations == 1 ? " station" : " stations"));
  // Once the new lines are laid out, the radio's is scrolled into view, as a band map follows the dial.
  _keepRadioInView.disconnect();
  // The previous callback was disconnected first, so at most one is pending, and returning false
  // makes it run once. clamp_page() leaves the scroll position alone if the line is already in
  // view.
  _keepRadioInView = Glib::signal_idle().connect([this] {
    if (_radio == nullptr) return false;
    const auto adjustment = _scroller.get_vadjustment();
    const Gtk::Allocation place = _radio->get_allocation();
    adjustment->clamp_page(place.get_y(), place.get_y() + place.get_height());
    return false;
  });
}

}  // namespace voxtrel::ui
