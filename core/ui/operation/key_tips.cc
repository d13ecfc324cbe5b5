#include "ui/operation/key_tips.h"

#include <initializer_list>

namespace voxtrel::ui {
namespace {

Gtk::Label* keyCap(const char* name) {
  auto* cap = Gtk::manage(new Gtk::Label(name));
  cap->get_style_context()->add_class("key-cap");
  return cap;
}

}  // namespace

KeyTips::KeyTips(std::function<void()> onClose) {
  get_style_context()->add_class("scrim");
  // Clicks anywhere on the layer stop here; nothing beneath can be clicked.
  signal_button_press_event().connect([](GdkEventButton*) { return true; });

  _card.get_style_context()->add_class("key-tips-card");
  _card.set_size_request(480, 320);
  _card.set_halign(Gtk::ALIGN_CENTER);
  _card.set_valign(Gtk::ALIGN_CENTER);
  _card.get_accessible()->set_name("Keyboard reference dialog");
  _card.get_accessible()->set_role(Atk::ROLE_DIALOG);

  _rows.set_row_spacing(12);
  _rows.set_column_spacing(24);
  struct Row {
    std::initializer_list<const char*> keys;
    const char* description;
  };
  const Row rows[] = {
      {{"Tab"}, "move cursor to next input"},
      {{"Shift", "+", "Tab"}, "move cursor to previous input"},
      {{"Space"}, "toggle between CALL and Exchange"},
      {{";"}, "send his call and exchange (F2 + F5)"},
      {{"Enter"}, "submit your record"},
  };
  int line = 0;
  for (const auto& row : rows) {
    auto* keys = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    for (const char* key : row.keys) {
      keys->pack_start(std::string(key) == "+" ? *Gtk::manage(new Gtk::Label("+")) : *keyCap(key), Gtk::PACK_SHRINK);
    }
    auto* description = Gtk::manage(new Gtk::Label(row.description));
    description->set_xalign(0);
    _rows.attach(*keys, 0, line);
    _rows.attach(*description, 1, line);
    ++line;
  }
  _close.set_halign(Gtk::ALIGN_END);
  _close.set_relief(Gtk::RELIEF_NONE);
  _close.signal_clicked().connect(std::move(onClose));
  _card.pack_start(_rows, Gtk::PACK_EXPAND_WIDGET);
  _card.pack_start(_close, Gtk::PACK_SHRINK);
  add(_card);
  show_all();
}

}  // namespace voxtrel::ui
