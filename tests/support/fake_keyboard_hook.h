#pragma once

#include "platform/keyboard_hook.h"
#include "platform/listener_list.h"

namespace voxtrel::testing {

// The window-wide hook as a test drives it: each logical key is one physical key, and the modifier state
// follows the modifier keys held.
class FakeKeyboardHook final : public platform::KeyboardHook {
 public:
  [[nodiscard]] platform::Subscription listen(Listener listener) override { return _listeners.add(std::move(listener)); }

  void press(platform::LogicalKey key, char character = 0) { send(platform::KeyAction::down, key, character); }
  void release(platform::LogicalKey key, char character = 0) { send(platform::KeyAction::up, key, character); }
  void repeat(platform::LogicalKey key) { send(platform::KeyAction::repeat, key, 0); }
  // Down and up.
  void tap(platform::LogicalKey key, char character = 0) {
    press(key, character);
    release(key, character);
  }
  void loseFocus() {
    _modifiers = {};
    send(platform::KeyAction::focusLost, platform::LogicalKey::other, 0);
  }
  [[nodiscard]] bool hasListener() const { return !_listeners.empty(); }

 private:
  void send(platform::KeyAction action, platform::LogicalKey key, char character);

  platform::KeyModifiers _modifiers;
  platform::ListenerList<Listener> _listeners;
};

}  // namespace voxtrel::testing
