// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/setting_card.h"

namespace voxtrel::ui {

// Builds the frame a settings card starts from, a title above a box that a card fills through
// content(), and stacks captions over controls.
SettingCard::SettingCard(const char* title) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 20), _title(title) {
  get_style_context()->add_class("setting-card");
  _title.set_xalign(0);
  _title.get_style_context()->add_class("title-medium");
  pack_start(_title, Gtk::PACK_SHRINK);
  pack_start(_content, Gtk::PACK_SHRINK);
}

Gtk::Box& captioned(const char* caption, Gtk::Widget& control) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  auto* label = Gtk::manage(new Gtk::Label(caption));
  label->set_xalign(0);
  label->get_style_context()->add_class("field-caption");
  label->set_mnemonic_widget(control);
  // SettingsColumn::focusSetting finds a control by this name, so a reworded caption must still
  // match the label a problem carries.
  control.get_accessible()->set_name(caption);
  column->pack_start(*label, Gtk::PACK_SHRINK);
  column->pack_start(control, Gtk::PACK_SHRINK);
  return *column;
}

}  // namespace voxtrel::ui
