// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "async/subscription.h"

namespace voxtrel::platform {

// What happened: a key went down, came up, repeats while held, or the window lost the keyboard (keys
// released elsewhere are then never reported as up).
enum class KeyAction { down, up, repeat, focusLost };

// The keys the program gives a meaning to, whatever the keyboard layout; everything else is `other`.
enum class LogicalKey {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  enter,
  escape,
  space,
  semicolon,
  tab,
  up,
  down,
  pageUp,
  pageDown,
  letter,
  digit,
  shift,
  control,
  alt,
  super,
  other,
};

// The modifiers held when the event happened, as the window system reports them.
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;

  bool operator==(const KeyModifiers&) const = default;
};

// One key event, toolkit-neutral. `keycode` names the physical key (the same for its down and up, whatever
// the modifiers do to its meaning); `character` is the letter or digit for those keys, else 0.
struct KeyEvent {
  KeyAction action = KeyAction::down;
  LogicalKey key = LogicalKey::other;
  std::uint32_t keycode = 0;
  char character = 0;
  KeyModifiers modifiers;
};

// The window-wide hook: sees every key event before the focused control, never consumes it. Listeners are
// called on the loop, in the order they were added, until their subscription ends.
class KeyboardHook {
 public:
  using Listener = std::function<void(const KeyEvent&)>;

  virtual ~KeyboardHook() = default;
  [[nodiscard]] virtual async::Subscription listen(Listener listener) = 0;
};

}  // namespace voxtrel::platform
