#pragma once

namespace voxtrel::platform {

// The program's one window, as start-up and exit handle it. Each call may raise when the window system
// refuses it.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual void setOpacity(double opacity) = 0;
  virtual void setSize(int width, int height) = 0;
  virtual void setMinimumSize(int width, int height) = 0;
  virtual void setResizable(bool resizable) = 0;
  // Centres the window on the work area of its monitor.
  virtual void centre() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  // Asks the window to close, as the user's close button does: the exit request follows.
  virtual void close() = 0;
  // The answer to an exit request: the window goes and the program ends.
  virtual void finish() = 0;
};

}  // namespace voxtrel::platform
