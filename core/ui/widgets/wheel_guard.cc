// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/wheel_guard.h"

namespace voxtrel::ui {
namespace {

bool holdsFocus(Gtk::Widget& control) {
  auto* window = dynamic_cast<Gtk::Window*>(control.get_toplevel());
  const Gtk::Widget* focused = window != nullptr ? window->get_focus() : nullptr;
  return focused != nullptr && (focused == &control || focused->is_ancestor(control));
}

}  // namespace

void wheelChangesOnlyWhenFocused(Gtk::Widget& control) {
  control.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  control.signal_scroll_event().connect(
      [&control](GdkEventScroll*) {
        if (holdsFocus(control)) return false;
        // The control's own handler does not run, and the event goes on up to the scrolled column.
        g_signal_stop_emission_by_name(control.gobj(), "scroll-event");
        return false;
      },
      false);
}

}  // namespace voxtrel::ui
