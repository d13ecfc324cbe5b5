// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_app/window_state_keeper.h"

namespace voxtrel::ui {
namespace {

// A maximised, full-screen or tiled window has the size the screen gives it, not one the user chose.
constexpr int kNotChosenByTheUser = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;

}  // namespace

void WindowStateKeeper::follow(Gtk::Window& window, const platform::WindowState& placed) {
  _stopFollowing();
  _state = placed;
  _configured = window.signal_configure_event().connect(
      [this, &window](GdkEventConfigure*) {
        if ((_flags & kNotChosenByTheUser) == 0) {
          window.get_size(_state.frame.width, _state.frame.height);
          window.get_position(_state.frame.x, _state.frame.y);
        }
        return false;
      },
      false);
  _changed = window.signal_window_state_event().connect(
      [this](GdkEventWindowState* event) {
        _flags = event->new_window_state;
        _state.maximized = (_flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        return false;
      },
      false);
}

void WindowStateKeeper::_stopFollowing() {
  _configured.disconnect();
  _changed.disconnect();
}

}  // namespace voxtrel::ui
