// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>

#include "ui/widgets/focus_memory.h"

namespace voxtrel::ui {

// The keyboard side of a layer laid over part of the window that must be dealt with first (the review,
// the crash page): while it is up, what it covers takes neither the keyboard nor clicks, so Tab goes round
// inside the layer and typing reaches nothing beneath; it opens with the focus on its own root (which a
// screen reader then reads, and which no single key fires); and it gives the focus back when it closes.
class ModalLayer {
 public:
  // `root`: the focusable heart of the layer; `covered`: what lies beneath it.
  ModalLayer(Gtk::Widget& root, Gtk::Widget& covered, std::function<void()> focusHome);

  void open();
  void close();
  [[nodiscard]] bool isOpen() const { return _open; }

 private:
  Gtk::Widget& _root;
  Gtk::Widget& _covered;
  FocusMemory _focus;
  bool _open = false;
};

}  // namespace voxtrel::ui
