// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/icon_button.h"

#include <vector>

namespace voxtrel::ui {

// Sets a button's icon, visible text and accessible name together, and separately wraps the text
// of a finished button.
void labelWithIcon(Gtk::Button& button, const char* icon, const std::string& text) {
  button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_BUTTON);
  // Without this the desktop's setting for button images can hide the icon.
  button.set_always_show_image(true);
  button.set_label(text);
  button.get_accessible()->set_name(text);
}

void wrapButtonText(Gtk::Button& button) {
  // The caption may sit at any depth in the button's own boxes, so widgets still to visit are kept
  // on a stack; a button without a child gives a null entry, which both casts turn down.
  std::vector<Gtk::Widget*> waiting{button.get_child()};
  while (!waiting.empty()) {
    Gtk::Widget* widget = waiting.back();
    waiting.pop_back();
    if (auto* caption = dynamic_cast<Gtk::Label*>(widget)) {
      caption->set_line_wrap(true);
      caption->set_xalign(0);
    } else if (auto* holder = dynamic_cast<Gtk::Container*>(widget)) {
      for (auto* child : holder->get_children()) waiting.push_back(child);
    }
  }
}

}  // namespace voxtrel::ui
