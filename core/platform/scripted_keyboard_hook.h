// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyboard_hook.h"
#include "async/listener_list.h"

namespace voxtrel::platform {

// The window-wide hook driven by a program instead of a person (the simulator's robot operator, the
// tests): each logical key is one physical key, and the modifier state follows the modifier keys held.
class ScriptedKeyboardHook final : public KeyboardHook {
 public:
  [[nodiscard]] async::Subscription listen(Listener listener) override { return _listeners.add(std::move(listener)); }

  void press(LogicalKey key, char character = 0) { send(KeyAction::down, key, character); }
  void release(LogicalKey key, char character = 0) { send(KeyAction::up, key, character); }
  void repeat(LogicalKey key) { send(KeyAction::repeat, key, 0); }
  // Down and up.
  void tap(LogicalKey key, char character = 0) {
    press(key, character);
    release(key, character);
  }
  void loseFocus() {
    _modifiers = {};
    send(KeyAction::focusLost, LogicalKey::other, 0);
  }
  [[nodiscard]] bool hasListener() const { return !_listeners.empty(); }

 private:
  void send(KeyAction action, LogicalKey key, char character);

  KeyModifiers _modifiers;
  async::ListenerList<Listener> _listeners;
};

}  // namespace voxtrel::platform
