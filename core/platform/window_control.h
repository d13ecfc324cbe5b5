// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace voxtrel::platform {

// A rectangle of the screen, in logical pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const ScreenRect&) const = default;
};

// Where the window stood and how big it was when it was last neither maximised nor full screen, and
// whether it was maximised: what the next start opens it as.
struct WindowState {
  ScreenRect frame;
  bool maximized = false;

  bool operator==(const WindowState&) const = default;
};

// The program's one window, as start-up and exit handle it. Each call may raise when the window system
// refuses it.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual void setOpacity(double opacity) = 0;
  virtual void setSize(int width, int height) = 0;
  virtual void setMinimumSize(int width, int height) = 0;
  virtual void setResizable(bool resizable) = 0;
  // The work area (the monitor less its panels) of the monitor that shows the window; none when unknown.
  [[nodiscard]] virtual std::optional<ScreenRect> workArea() = 0;
  // The window's top-left corner, frame included, on the screen.
  virtual void move(int x, int y) = 0;
  virtual void maximize() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  // Asks the window to close, as the user's close button does: the exit request follows.
  virtual void close() = 0;
  // The answer to an exit request: the window goes and the program ends.
  virtual void finish() = 0;
};

}  // namespace voxtrel::platform
