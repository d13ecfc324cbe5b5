// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "platform/window_control.h"

namespace voxtrel::ui {

// Follows the window as the user sizes, moves and maximises it, so that the next start opens it as it was
// closed (as GNOME's applications do): the size and place it last had while neither maximised nor full
// screen nor tiled, and whether it was maximised.
class WindowStateKeeper {
 public:
  WindowStateKeeper() = default;
  WindowStateKeeper(const WindowStateKeeper&) = delete;
  WindowStateKeeper& operator=(const WindowStateKeeper&) = delete;
  ~WindowStateKeeper() { _stopFollowing(); }

  // From now on `window`, which was just given `placed`.
  void follow(Gtk::Window& window, const platform::WindowState& placed);
  [[nodiscard]] const platform::WindowState& state() const { return _state; }

 private:
  void _stopFollowing();

  platform::WindowState _state;
  GdkWindowState _flags{};
  sigc::connection _configured, _changed;
};

}  // namespace voxtrel::ui
