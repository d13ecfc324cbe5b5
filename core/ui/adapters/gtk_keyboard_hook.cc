// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/adapters/gtk_keyboard_hook.h"

#include <gdk/gdkkeysyms.h>

#include "ui/widgets/test_faults.h"

namespace voxtrel::ui {

using platform::KeyAction;
using platform::LogicalKey;

// Translates the key events of the top-level window around a widget into platform key events and
// passes them to the subscribed listeners. The window can change as the widget is moved, so each
// hierarchy change runs the attach step again, which moves the three event connections to the new
// window. Presses and releases share one handler, which uses the set of held keycodes to tell a
// first press from a repeat. Losing focus empties that set. The destructor disconnects all four
// signals, since their handlers point back to this object.
GtkKeyboardHook::GtkKeyboardHook(Gtk::Widget& view) : _view(view) {
  _anchored = _view.signal_hierarchy_changed().connect([this](Gtk::Widget*) { _attach(); });
  _attach();
}

GtkKeyboardHook::~GtkKeyboardHook() {
  _anchored.disconnect();
  _press.disconnect();
  _release.disconnect();
  _focusOut.disconnect();
}

void GtkKeyboardHook::_attach() {
  auto* window = dynamic_cast<Gtk::Window*>(_view.get_toplevel());
  // A hierarchy change that leaves the widget in the same window stops here, so the handlers stay
  // as they are. A toplevel that isn't a Gtk::Window casts to null, which drops the old
  // connections and makes none.
  if (window == _window) return;
  _press.disconnect();
  _release.disconnect();
  _focusOut.disconnect();
  _window = window;
  if (_window == nullptr) return;
  // Connected before the window's own handler, which hands the key to the focused control.
  _press = _window->signal_key_press_event().connect(sigc::mem_fun(*this, &GtkKeyboardHook::_onKey), false);
  _release = _window->signal_key_release_event().connect(sigc::mem_fun(*this, &GtkKeyboardHook::_onKey), false);
  _focusOut = _window->signal_focus_out_event().connect(sigc::mem_fun(*this, &GtkKeyboardHook::_onFocusOut), false);
}

LogicalKey GtkKeyboardHook::logicalKey(guint keyval, char& character) {
  character = 0;
  // Relies on f1 to f12 being consecutive in LogicalKey, as they are among the GDK keyvals: F3 is
  // two past F1, so it gives f1 + 2.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
    return static_cast<LogicalKey>(static_cast<int>(LogicalKey::f1) + static_cast<int>(keyval - GDK_KEY_F1));
  }
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return LogicalKey::enter;
    case GDK_KEY_Escape:
      return LogicalKey::escape;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return LogicalKey::space;
    case GDK_KEY_semicolon:
      return LogicalKey::semicolon;
    case GDK_KEY_Tab:
    // Shift+Tab usually arrives as ISO_Left_Tab, so it counts as Tab here, with the shift shown in
    // the modifiers.
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return LogicalKey::tab;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return LogicalKey::up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return LogicalKey::down;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return LogicalKey::pageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return LogicalKey::pageDown;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return LogicalKey::shift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return LogicalKey::control;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_ISO_Level3_Shift:
      return LogicalKey::alt;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
      return LogicalKey::super;
    default:
      break;
  }
  // Keypad digits give the same result as the main row: KP_7 is seven past KP_0, so `character`
  // becomes '7'.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
    character = static_cast<char>('0' + (keyval - GDK_KEY_KP_0));
    return LogicalKey::digit;
  }
  // Keys that stand for no character give 0, which fails both range tests below and ends as
  // `other` with `character` still 0.
  const gunichar unicode = gdk_keyval_to_unicode(keyval);
  if (unicode >= '0' && unicode <= '9') {
    character = static_cast<char>(unicode);
    return LogicalKey::digit;
  }
  if ((unicode >= 'a' && unicode <= 'z') || (unicode >= 'A' && unicode <= 'Z')) {
    // Letters are reported in upper case, so 'a' and 'A' look the same to listeners; the shift
    // modifier tells them apart.
    character = static_cast<char>(g_unichar_toupper(unicode));
    return LogicalKey::letter;
  }
  return LogicalKey::other;
}

bool GtkKeyboardHook::_onKey(GdkEventKey* event) {
  if (event->type == GDK_KEY_PRESS) raiseTestFaultIfAsked("key-press");
  platform::KeyEvent key;
  key.key = logicalKey(event->keyval, key.character);
  key.keycode = event->hardware_keycode;
  key.modifiers = {.shift = (event->state & GDK_SHIFT_MASK) != 0,
                   .control = (event->state & GDK_CONTROL_MASK) != 0,
                   .alt = (event->state & GDK_MOD1_MASK) != 0,
                   .super = (event->state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0};
  if (event->type == GDK_KEY_PRESS) {
    // The insert succeeds only if the keycode wasn't held yet. Holding a key thus gives one down,
    // then repeats until its release erases the keycode.
    key.action = _down.insert(event->hardware_keycode).second ? KeyAction::down : KeyAction::repeat;
  } else {
    _down.erase(event->hardware_keycode);
    key.action = KeyAction::up;
  }
  _listeners.notify(key);
  // Otherwise the focused control still gets the key.
  return event->type == GDK_KEY_PRESS && _windowKeys && _windowKeys(key);
}

bool GtkKeyboardHook::_onFocusOut(GdkEventFocus*) {
  // Without this, a key released in another window would stay in the set, and its next press here
  // would be taken for a repeat.
  _down.clear();
  _listeners.notify(platform::KeyEvent{.action = KeyAction::focusLost});
  return false;
}

}  // namespace voxtrel::ui
