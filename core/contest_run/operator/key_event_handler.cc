// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/operator/key_event_handler.h"

#include <array>

namespace voxtrel::contest_run {
using platform::KeyAction;
using platform::LogicalKey;

namespace {

// The keys that send the same command whatever the bindings, when pressed alone.
constexpr std::array<std::pair<LogicalKey, OperationEvent>, 3> kFixedKeys{{
    {LogicalKey::enter, OperationEvent::submit},
    {LogicalKey::escape, OperationEvent::cancel},
    {LogicalKey::semicolon, OperationEvent::hisCallAndMyExchange},
}};

}  // namespace

// Built on the first call and shared from then on, so the reference stays valid. F11 and F12 have
// no command here.
const FunctionKeyMap& defaultFunctionKeysMap() {
  static const FunctionKeyMap map{
      {LogicalKey::f1, OperationEvent::cq},          {LogicalKey::f2, OperationEvent::exch},
      {LogicalKey::f3, OperationEvent::tu},          {LogicalKey::f4, OperationEvent::myCall},
      {LogicalKey::f5, OperationEvent::hisCall},     {LogicalKey::f6, OperationEvent::b4},
      {LogicalKey::f7, OperationEvent::agn},         {LogicalKey::f8, OperationEvent::nil},
      {LogicalKey::f9, OperationEvent::askExchange}, {LogicalKey::f10, OperationEvent::askCall},
  };
  return map;
}

std::optional<LogicalKey> detail::_logicalFunctionKey(std::string_view name) {
  constexpr std::array<std::string_view, 12> kNames{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                    "F7", "F8", "F9", "F10", "F11", "F12"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Counts up from f1, so the enumerators f1 to f12 must stay consecutive: "F3" stands at index
    // 2 and gives f1 + 2.
    if (name == kNames[i]) return static_cast<LogicalKey>(static_cast<int>(LogicalKey::f1) + static_cast<int>(i));
  }
  return std::nullopt;
}

FunctionKeyMap functionKeysFromSettings(const settings::AppSettings& settings) {
  FunctionKeyMap map;
  for (const auto& action : kOperationActions) {
    // The default steps in only when nothing is stored. A stored "" is a value, names no key, and
    // so leaves the action without one.
    const std::string name = settings.keyBinding(action.id).value_or(std::string(action.defaultKey));
    if (const auto key = detail::_logicalFunctionKey(name)) map[*key] = operationEvent(action.value);
  }
  return map.empty() ? defaultFunctionKeysMap() : map;
}

void KeyEventHandler::onKeyEvent(const platform::KeyEvent& event) {
  switch (event.action) {
    case KeyAction::down:
      // Recorded before the command is looked up and sent, so a listener runs with the key already
      // counted as down; _pressedAlone therefore has to skip the event's own keycode.
      _pressedKeys[event.keycode] = event.key;
      if (const auto command = _keyPressed(event)) _commands.notify(*command);
      break;
    case KeyAction::up:
      // Erased by physical key, because the meaning may have changed since the press, as when
      // Shift is let go before the key it shifted.
      _pressedKeys.erase(event.keycode);
      if (_functionKeys.contains(event.key)) _functionKeyHeld = false;
      break;
    case KeyAction::focusLost:
      // Keys released in another window are never reported here: forget them all.
      _pressedKeys.clear();
      _functionKeyHeld = false;
      break;
    case KeyAction::repeat:
      // Holding a key sends its command once.
      break;
  }
}

// Looks at the modifier flags and at the recorded keys, since neither is enough: the flags still
// show a Ctrl held from before focusLost emptied the record, and only the record shows a letter
// held down. For Shift and ";" the record has two entries, both skipped, so others stays 0 and the
// key counts as alone; Shift with Enter is refused by the flags.
bool KeyEventHandler::_pressedAlone(const platform::KeyEvent& event) const {
  // Layouts that put ";" on a shifted key need Shift for it, so Shift does not spoil it.
  const bool shiftAllowed = event.key == LogicalKey::semicolon;
  const auto& held = event.modifiers;
  if (held.control || held.alt || held.super || (held.shift && !shiftAllowed)) return false;
  std::size_t others = 0;
  for (const auto& [keycode, key] : _pressedKeys) {
    if (keycode == event.keycode || (shiftAllowed && key == LogicalKey::shift)) continue;
    ++others;
  }
  return others == 0;
}

// The character is compared with a capital although Shift must be up, so this relies on key events
// carrying their letters in upper case. Alt is passed over by meaning rather than by keycode, so
// it does not matter which physical key gave it.
bool KeyEventHandler::_isAltW(const platform::KeyEvent& event) const {
  const auto& held = event.modifiers;
  if (event.key != LogicalKey::letter || event.character != 'W' || !held.alt || held.control || held.super ||
      held.shift)
    return false;
  for (const auto& [keycode, key] : _pressedKeys) {
    if (keycode != event.keycode && key != LogicalKey::alt) return false;
  }
  return true;
}

// The order of the tests matters. Bound function keys come first and skip the pressed-alone test,
// so they work while a letter or Shift is held. Alt-W must come before that test, which would
// refuse it for its Alt. Space goes to the input-area stream and gives no command.
std::optional<OperationEvent> KeyEventHandler::_keyPressed(const platform::KeyEvent& event) {
  if (const auto bound = _functionKeys.find(event.key); bound != _functionKeys.end()) {
    if (_functionKeyHeld) return std::nullopt;
    _functionKeyHeld = true;
    return bound->second;
  }
  if (_isAltW(event)) return OperationEvent::wipe;
  if (!_pressedAlone(event)) return std::nullopt;
  if (event.key == LogicalKey::space) {
    _inputAreaEvents.add(InputAreaEvent::switchCallsignAndExchange);
    return std::nullopt;
  }
  for (const auto& [key, command] : kFixedKeys) {
    if (key == event.key) return command;
  }
  return std::nullopt;
}

// Fixed keys are searched first, so they win over a function key bound to the same command. Among
// several function keys the map's order gives the lowest: with tu on F3 and F11, the answer is F3.
std::optional<LogicalKey> keyOf(OperationEvent event, const FunctionKeyMap& functionKeys) {
  for (const auto& [key, command] : kFixedKeys) {
    if (command == event) return key;
  }
  for (const auto& [key, bound] : functionKeys) {
    if (bound == event) return key;
  }
  return std::nullopt;
}

}  // namespace voxtrel::contest_run
