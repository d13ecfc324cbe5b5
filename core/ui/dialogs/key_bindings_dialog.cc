// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/key_bindings_dialog.h"

#include <chrono>

namespace voxtrel::ui {
namespace {

// A command may have no function key of its own (the wipe has Alt-W whatever the keys say).
constexpr const char* kNoKey = "None";

}  // namespace

KeyBindingsDialog::KeyBindingsDialog(Gtk::Window& parent, settings::AppSettings& settings,
                                     NotificationHost& notifications)
    : Gtk::Dialog("Function keys", parent, true),
      _settings(settings),
      _notifications(notifications),
      _bindings(contest_run::loadKeyBindings(settings)) {
  get_accessible()->set_name("Function keys");
  set_default_size(360, -1);
  auto* rows = Gtk::manage(new Gtk::Grid());
  rows->set_row_spacing(8);
  rows->set_column_spacing(16);
  rows->set_margin_start(16);
  rows->set_margin_end(16);
  rows->set_margin_top(12);
  rows->set_margin_bottom(12);
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    const std::string label(contest_run::kOperationActions[i].label);
    auto* caption = Gtk::manage(new Gtk::Label(label));
    caption->set_xalign(0);
    caption->set_mnemonic_widget(_keys[i]);
    _keys[i].append(kNoKey, kNoKey);
    for (int key = 1; key <= 12; ++key) _keys[i].append("F" + std::to_string(key), "F" + std::to_string(key));
    const std::string shown = _bindings[i].empty() ? std::string(kNoKey) : _bindings[i];
    _keys[i].set_active_id(shown);
    _keys[i].set_hexpand(true);
    _keys[i].get_accessible()->set_name(label);
    _keys[i].get_accessible()->set_description(shown);
    _keys[i].signal_changed().connect([this, i] {
      const std::string chosen = _keys[i].get_active_id();
      _bindings[i] = chosen == kNoKey ? std::string() : chosen;
      _keys[i].get_accessible()->set_description(chosen);
    });
    rows->attach(*caption, 0, static_cast<int>(i));
    rows->attach(_keys[i], 1, static_cast<int>(i));
  }
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->add(*rows);
  get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  add_button("Cancel", Gtk::RESPONSE_CANCEL);
  add_button("Save", Gtk::RESPONSE_OK);
  set_default_response(Gtk::RESPONSE_OK);
  show_all();
}

void KeyBindingsDialog::on_response(int response) {
  if (response == Gtk::RESPONSE_OK && !contest_run::saveKeyBindings(_settings, _bindings)) {
    _notifications.showSnackBar("Each command needs a different function key.", std::chrono::seconds(4));
    return;
  }
  hide();
}

}  // namespace voxtrel::ui
