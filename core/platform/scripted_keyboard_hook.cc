// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scripted_keyboard_hook.h"

namespace voxtrel::platform {

void ScriptedKeyboardHook::send(KeyAction action, LogicalKey key, char character) {
  // Modifier state as a window system reports it: a modifier's own event does not yet carry it.
  const KeyEvent event{.action = action,
                       .key = key,
                       .keycode = static_cast<std::uint32_t>(key) * 256 + static_cast<unsigned char>(character),
                       .character = character,
                       .modifiers = _modifiers};
  if (action != KeyAction::repeat && action != KeyAction::focusLost) {
    const bool down = action == KeyAction::down;
    if (key == LogicalKey::shift) _modifiers.shift = down;
    if (key == LogicalKey::control) _modifiers.control = down;
    if (key == LogicalKey::alt) _modifiers.alt = down;
    if (key == LogicalKey::super) _modifiers.super = down;
  }
  _listeners.notify(event);
}

}  // namespace voxtrel::platform
