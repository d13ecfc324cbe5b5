// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/focus_memory.h"

namespace voxtrel::ui {

// Notes which widget has the keyboard before a dialog opens and gives it back afterwards, or calls
// _focusHome when that widget is gone, hidden, insensitive or unfocusable.
void FocusMemory::remember(Gtk::Widget& inside) {
  _forget();
  auto* window = dynamic_cast<Gtk::Window*>(inside.get_toplevel());
  Gtk::Widget* focused = window != nullptr ? window->get_focus() : nullptr;
  if (focused == nullptr) return;
  _remembered = focused->gobj();
  // GLib nulls _remembered if the widget is destroyed meanwhile.
  g_object_add_weak_pointer(G_OBJECT(_remembered), reinterpret_cast<gpointer*>(&_remembered));
}

void FocusMemory::restore() {
  // Copied first, because _forget() clears the member.
  GtkWidget* remembered = _remembered;
  _forget();
  if (remembered != nullptr && gtk_widget_is_visible(remembered) && gtk_widget_is_sensitive(remembered) &&
      gtk_widget_get_can_focus(remembered)) {
    gtk_widget_grab_focus(remembered);
    return;
  }
  if (_focusHome) _focusHome();
}

void FocusMemory::_forget() {
  if (_remembered == nullptr) return;
  // Must precede clearing or reusing the pointer, as GLib holds its address.
  g_object_remove_weak_pointer(G_OBJECT(_remembered), reinterpret_cast<gpointer*>(&_remembered));
  _remembered = nullptr;
}

}  // namespace voxtrel::ui
