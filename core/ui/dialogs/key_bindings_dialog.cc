// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/key_bindings_dialog.h"

#include <chrono>
#include <string>
#include <vector>

namespace voxtrel::ui {
namespace {

// A command may have no function key of its own (the wipe has Alt-W whatever the keys say).
constexpr const char* kNoKey = "None";

// One command's caption and its drop-down of `keys`, showing `bound` and keeping it as he chooses.
void bindRow(Gtk::Grid& rows, int row, const std::string& label, Gtk::ComboBoxText& choice,
             const std::vector<std::string>& keys, std::string& bound) {
  auto* caption = Gtk::manage(new Gtk::Label(label));
  caption->set_xalign(0);
  caption->set_mnemonic_widget(choice);
  choice.append(kNoKey, kNoKey);
  for (const auto& key : keys) choice.append(key, key);
  // An unbound command is stored as an empty string but shown as "None"; the change handler maps
  // it back the other way.
  const std::string shown = bound.empty() ? std::string(kNoKey) : bound;
  choice.set_active_id(shown);
  choice.set_hexpand(true);
  choice.get_accessible()->set_name(label);
  choice.get_accessible()->set_description(shown);
  // Connected after the first selection is set, so filling the row doesn't count as a change. The
  // handler holds references to `choice` and `bound`, so both must live as long as the drop-down
  // can signal; the constructor passes members of the dialog.
  choice.signal_changed().connect([&choice, &bound] {
    const std::string chosen = choice.get_active_id();
    bound = chosen == kNoKey ? std::string() : chosen;
    choice.get_accessible()->set_description(chosen);
  });
  rows.attach(*caption, 0, row);
  rows.attach(choice, 1, row);
}

}  // namespace

// Builds one row per command, each tied to its entry in `_bindings` or `_tuningBindings`, which
// start from the saved settings. Choices change only these members until Save is pressed, so
// Cancel leaves the settings alone.
KeyBindingsDialog::KeyBindingsDialog(Gtk::Window& parent, settings::AppSettings& settings,
                                     NotificationHost& notifications)
    : Gtk::Dialog("Function keys", parent, true),
      _settings(settings),
      _notifications(notifications),
      _bindings(contest_run::loadKeyBindings(settings)),
      _tuningBindings(contest_run::loadTuningKeyBindings(settings)) {
  get_accessible()->set_name("Function keys");
  set_default_size(360, -1);
  auto* rows = Gtk::manage(new Gtk::Grid());
  rows->set_row_spacing(8);
  rows->set_column_spacing(16);
  rows->set_margin_start(16);
  rows->set_margin_end(16);
  rows->set_margin_top(12);
  rows->set_margin_bottom(12);
  int row = 0;
  std::vector<std::string> keys;
  for (int key = 1; key <= 12; ++key) keys.push_back("F" + std::to_string(key));
  // The same index picks the command's caption, its drop-down and its binding, so the three must
  // keep the same order. The tuning loop below pairs its own three in the same way.
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    bindRow(*rows, row++, std::string(contest_run::kOperationActions[i].label), _keys[i], keys, _bindings[i]);
  }
  auto* tuning = Gtk::manage(new Gtk::Label("Tuning and the band map"));
  tuning->set_xalign(0);
  tuning->set_margin_top(8);
  tuning->get_style_context()->add_class("dim-label");
  rows->attach(*tuning, 0, row++, 2, 1);
  const auto chords = contest_run::tuningKeyNames();
  for (std::size_t i = 0; i < _tuningKeys.size(); ++i) {
    bindRow(*rows, row++, std::string(contest_run::kTuningActions[i].label), _tuningKeys[i],
            {chords.begin(), chords.end()}, _tuningBindings[i]);
  }
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  // The dialog is never scrolled sideways. It asks for the full height of the rows, and a vertical
  // scrollbar appears when the window is too short for them.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->add(*rows);
  get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  add_button("Cancel", Gtk::RESPONSE_CANCEL);
  add_button("Save", Gtk::RESPONSE_OK);
  set_default_response(Gtk::RESPONSE_OK);
  show_all();
}

// Saves on OK and hides the dialog; any other response, such as Cancel or closing the window,
// hides it without saving. A refused choice returns before `hide()`, so the dialog stays open with
// the selections as they were and the notice says what to change.
void KeyBindingsDialog::on_response(int response) {
  if (response == Gtk::RESPONSE_OK) {
    // Checked before the save, so a clash among the tuning keys gets its own message and nothing
    // is written.
    if (!contest_run::tuningKeysAreDistinct(_tuningBindings)) {
      _notifications.showSnackBar("Each tuning command needs a different key.", std::chrono::seconds(4));
      return;
    }
    if (!contest_run::saveKeyBindings(_settings, _bindings, _tuningBindings)) {
      _notifications.showSnackBar("Each command needs a different function key.", std::chrono::seconds(4));
      return;
    }
  }
  hide();
}

}  // namespace voxtrel::ui
