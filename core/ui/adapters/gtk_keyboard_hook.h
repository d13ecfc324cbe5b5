// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>
#include <set>

#include "platform/keyboard_hook.h"
#include "async/listener_list.h"

namespace voxtrel::ui {

// The window-wide keyboard hook over GTK: the window's key presses and releases, seen before the focused
// control and never consumed. A press of a key already down is its auto-repeat; keys are told apart by
// their hardware keycode and read by their meaning (Return, KP_Enter and ISO_Enter are all Enter). When
// the window loses the keyboard, listeners hear it, as keys released elsewhere never come up here.
class GtkKeyboardHook final : public platform::KeyboardHook {
 public:
  // Listens on the window that comes to hold `view`.
  explicit GtkKeyboardHook(Gtk::Widget& view);
  ~GtkKeyboardHook() override;

  [[nodiscard]] async::Subscription listen(Listener listener) override { return _listeners.add(std::move(listener)); }

  // The window's own keys: once the listeners have heard a press, `takes` may keep it from the focused
  // control by answering true (the tuning keys of a band run, which would otherwise move the focus between
  // the fields or scroll the log). Empty takes none.
  using WindowKeys = std::function<bool(const platform::KeyEvent&)>;
  void setWindowKeys(WindowKeys takes) { _windowKeys = std::move(takes); }

  // The meaning of a key, whatever the layout.
  [[nodiscard]] static platform::LogicalKey logicalKey(guint keyval, char& character);

 private:
  void _attach();
  bool _onKey(GdkEventKey* event);
  bool _onFocusOut(GdkEventFocus* event);

  Gtk::Widget& _view;
  Gtk::Window* _window = nullptr;
  sigc::connection _anchored, _press, _release, _focusOut;
  std::set<guint16> _down;
  WindowKeys _windowKeys;
  async::ListenerList<Listener> _listeners;
};

}  // namespace voxtrel::ui
