// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

namespace voxtrel::ui {

// One titled card of the settings column: the title in the medium title style above the card's
// controls, with a gap of 20.
class SettingCard : public Gtk::Box {
 public:
  explicit SettingCard(const char* title);

 protected:
  // Where a card puts its controls, one under the other.
  Gtk::Box& content() { return _content; }

 private:
  Gtk::Label _title;
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 12};
};

// A caption above a control, the caption naming the control for screen readers too.
Gtk::Box& captioned(const char* caption, Gtk::Widget& control);

}  // namespace voxtrel::ui
