// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operation/frequency_display.h"

#include <cmath>

#include "common/frequency_text.h"
#include "contest_run/operator/tuning_keys.h"

namespace voxtrel::ui {

// Shows the manager's frequency and turns wheel movement over it into tuning. A scroll only asks
// the manager to tune; the readout changes when the new frequency comes back through the stream to
// _show().
FrequencyDisplay::FrequencyDisplay(contest_run::ContestManager& manager) : _manager(manager) {
  get_style_context()->add_class("frequency-display");
  _caption.set_xalign(0);
  _caption.get_style_context()->add_class("frequency-caption");
  _readout.set_xalign(1);
  _readout.get_style_context()->add_class("frequency-readout");
  _readout.get_accessible()->set_name("Frequency");
  // An event box draws no padding of its own: the face's margin is its column's.
  _column.set_margin_start(12);
  _column.set_margin_end(12);
  _column.set_margin_top(6);
  _column.set_margin_bottom(6);
  _column.pack_start(_caption, Gtk::PACK_SHRINK);
  _column.pack_start(_readout, Gtk::PACK_SHRINK);
  add(_column);
  set_can_focus(false);
  // An event box gets no scroll events unless its mask asks for them.
  add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  signal_scroll_event().connect(sigc::mem_fun(*this, &FrequencyDisplay::_onScroll), false);
  _tuned = _manager.vfoStream().listen([this](std::int64_t hz) { _show(hz); });
  // Shows a frequency already set without waiting for the next change.
  if (const auto hz = _manager.vfoHz()) _show(*hz);
}

void FrequencyDisplay::_show(std::int64_t hz) {
  _readout.set_text(radioDisplayText(hz));
  _readout.get_accessible()->set_description(kilohertzText(hz));
}

bool FrequencyDisplay::_onScroll(GdkEventScroll* event) {
  int notches = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      notches = 1;
      break;
    case GDK_SCROLL_DOWN:
      notches = -1;
      break;
    case GDK_SCROLL_SMOOTH:
      // Upwards is negative on the screen and up the band on the dial.
      _partTurned -= event->delta_y;
      // Whole notches are spent and the rest kept: three moves of -0.4 add up to 1.2, which tunes
      // one notch and leaves 0.2. Truncating towards zero treats both directions alike.
      notches = static_cast<int>(std::trunc(_partTurned));
      _partTurned -= notches;
      break;
    default:
      return false;
  }
  if (notches != 0) _manager.tuneBy(static_cast<std::int64_t>(notches) * contest_run::kDialStepHz);
  // Taken even when short of a notch, so that nothing around the display scrolls meanwhile.
  return true;
}

}  // namespace voxtrel::ui
