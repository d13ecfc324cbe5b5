// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/modal_layer.h"

namespace voxtrel::ui {

// Moves the keyboard between a layer and what it covers; the open flag decides which calls touch
// the remembered focus.
ModalLayer::ModalLayer(Gtk::Widget& root, Gtk::Widget& covered, std::function<void()> focusHome)
    : _root(root), _covered(covered), _focus(std::move(focusHome)) {
  _root.set_can_focus(true);
}

void ModalLayer::open() {
  // Before the covered part turns insensitive, which takes the focus from it; a repeated open must
  // not remember the root instead.
  if (!_open) _focus.remember(_covered);
  _open = true;
  _covered.set_sensitive(false);
  _root.grab_focus();
}

void ModalLayer::close() {
  if (!_open) return;
  _open = false;
  // First, since an insensitive control cannot take the focus back.
  _covered.set_sensitive(true);
  _focus.restore();
}

}  // namespace voxtrel::ui
