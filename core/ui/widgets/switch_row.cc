// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/switch_row.h"

namespace voxtrel::ui {

// Builds the row from managed widgets, so the container that takes the returned box owns it and
// the labels within; `control` is only packed, and its lifetime stays the caller's business.
Gtk::Box& switchRow(const char* title, const char* subtitle, Gtk::Switch& control) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto* texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* heading = Gtk::manage(new Gtk::Label(title));
  auto* detail = Gtk::manage(new Gtk::Label(subtitle));
  heading->set_xalign(0);
  detail->set_xalign(0);
  detail->set_line_wrap(true);
  detail->get_style_context()->add_class("helper-text");
  texts->pack_start(*heading, Gtk::PACK_SHRINK);
  texts->pack_start(*detail, Gtk::PACK_SHRINK);
  // Keeps the switch at its own height beside a subtitle of several lines.
  control.set_valign(Gtk::ALIGN_CENTER);
  control.get_accessible()->set_name(title);
  control.get_accessible()->set_description(subtitle);
  // The texts take the spare width, which pushes the switch to the end.
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(control, Gtk::PACK_SHRINK);
  return *row;
}

}  // namespace voxtrel::ui
