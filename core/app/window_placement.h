// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/window_control.h"

namespace voxtrel {

// How the window opens: its frame and smallest size, always within the work area, and whether it is
// maximised.
struct WindowPlacement {
  platform::ScreenRect frame;
  int minimumWidth = 0;
  int minimumHeight = 0;
  bool maximized = false;

  bool operator==(const WindowPlacement&) const = default;
};

// The size and place the window had when it was last closed, or the first start's 1280 × 720 in the
// middle, made to fit the work area: never larger than it (nor its smallest size), and moved inside it
// where it would stand partly off it (a monitor unplugged, a smaller screen since). Without a known work
// area the size stands and the window manager places it.
[[nodiscard]] WindowPlacement placeWindow(const std::optional<platform::WindowState>& saved,
                                          const std::optional<platform::ScreenRect>& workArea);

}  // namespace voxtrel
