// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>

namespace voxtrel::ui {

// Where the keyboard was before something took it (a layer over the page, a dialog), so that it goes back
// there when that closes: to the same control if it is still there and can take the focus, else to the
// page's home control (the Call field). Without this GTK leaves the focus nowhere and typing goes nowhere
// until a click.
class FocusMemory {
 public:
  explicit FocusMemory(std::function<void()> focusHome) : _focusHome(std::move(focusHome)) {}
  FocusMemory(const FocusMemory&) = delete;
  FocusMemory& operator=(const FocusMemory&) = delete;
  ~FocusMemory() { _forget(); }

  // Remembers the control that has the focus in the window holding `inside`.
  void remember(Gtk::Widget& inside);
  // Gives the focus back; the memory is then empty.
  void restore();

 private:
  void _forget();

  std::function<void()> _focusHome;
  // Cleared by GObject itself if the control goes away meanwhile.
  GtkWidget* _remembered = nullptr;
};

}  // namespace voxtrel::ui
