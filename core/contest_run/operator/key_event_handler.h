// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "contest_run/shared/operation_event.h"
#include "async/broadcast.h"
#include "async/listener_list.h"
#include "platform/keyboard_hook.h"
#include "settings/app_settings.h"

namespace voxtrel::contest_run {

// Function keys and the commands they send, in key order.
using FunctionKeyMap = std::map<platform::LogicalKey, OperationEvent>;

// F1 CQ, F2 EXCH, F3 TU, F4 <my>, F5 <his>, F6 B4, F7 AGN, F8 NIL.
[[nodiscard]] const FunctionKeyMap& defaultFunctionKeysMap();
// The bindings stored in the settings; the default map when none of them names a key.
[[nodiscard]] FunctionKeyMap functionKeysFromSettings(const settings::AppSettings& settings);

// The key that sends `event`: Enter, Escape or ";" for theirs, else the function key bound to it; none
// for a command no key pressed alone sends (a button's alone, or Alt-W's).
[[nodiscard]] std::optional<platform::LogicalKey> keyOf(OperationEvent event, const FunctionKeyMap& functionKeys);

namespace detail {
// F1 to F12 for "F1" to "F12" exactly; nothing for any other name.
[[nodiscard]] std::optional<platform::LogicalKey> _logicalFunctionKey(std::string_view name);
}  // namespace detail

// Turns one run's key events into operator commands. A bound function key sends its command once per
// press, and not while another bound function key is held; Enter, Escape, ";" and Space send theirs only
// when pressed alone, Alt-W with Alt alone. A command is heard as its key goes down, once the handler has
// taken the key in: what it does to the QSO and the fields is done before the next key is read, as a
// logger takes keys one after another. Space is heard one loop turn later, once the focused field has had
// it.
class KeyEventHandler {
 public:
  using CommandListener = std::function<void(OperationEvent)>;

  explicit KeyEventHandler(FunctionKeyMap functionKeys) : _functionKeys(std::move(functionKeys)) {}

  void onKeyEvent(const platform::KeyEvent& event);

  [[nodiscard]] async::Subscription listenCommands(CommandListener listener) {
    return _commands.add(std::move(listener));
  }
  [[nodiscard]] async::Broadcast<InputAreaEvent>& inputAreaEventStream() { return _inputAreaEvents; }

 private:
  // The command the key sends, if any.
  [[nodiscard]] std::optional<OperationEvent> _keyPressed(const platform::KeyEvent& event);
  // Whether `event`'s key is the only key down, modifiers counted; Shift may be held for ";".
  [[nodiscard]] bool _pressedAlone(const platform::KeyEvent& event) const;
  // W with Alt, and nothing else, held.
  [[nodiscard]] bool _isAltW(const platform::KeyEvent& event) const;

  const FunctionKeyMap _functionKeys;
  bool _functionKeyHeld = false;
  // The keys down now, by physical key, with their meaning.
  std::map<std::uint32_t, platform::LogicalKey> _pressedKeys;
  async::ListenerList<CommandListener> _commands;
  async::Broadcast<InputAreaEvent> _inputAreaEvents;
};

}  // namespace voxtrel::contest_run
