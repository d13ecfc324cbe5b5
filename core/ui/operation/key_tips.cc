// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operation/key_tips.h"

#include <initializer_list>

#include "contest_run/operator/key_bindings.h"
#include "contest_run/operator/tuning_keys.h"
#include "ui/widgets/reading_order_grid.h"

namespace voxtrel::ui {
namespace {

// Builds the keyboard reference once, in the constructor: fixed rows for the field keys, then
// grids for the function keys and tuning keys read from the settings. The settings are not kept,
// so a binding changed later shows only in a newly built layer. Each section gathers its cells
// first and attaches them together. The small widgets are managed and go with their containers,
// while the card, grids and button are members.
Gtk::Label* keyCap(const std::string& name) {
  auto* cap = Gtk::manage(new Gtk::Label(name));
  cap->get_style_context()->add_class("key-cap");
  return cap;
}

Gtk::Label* description(const std::string& text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  return label;
}

}  // namespace

KeyTips::KeyTips(const settings::AppSettings& settings, std::function<void()> onClose) {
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
  // The arrays behind the key lists live as long as `rows`, so a Row must not be copied out of
  // this constructor.
  struct Row {
    std::initializer_list<const char*> keys;
    const char* description;
  };
  const Row rows[] = {
      {{"Tab"}, "move cursor to next input"},
      {{"Shift", "+", "Tab"}, "move cursor to previous input"},
      {{"Space"}, "toggle between CALL and Exchange (in an exchange of several values, the blank between them)"},
      {{";"}, "send his call and exchange (F5 + F2)"},
      {{"Enter"}, "submit your record"},
      {{"Alt", "+", "W"}, "wipe the call and exchange typed"},
      {{"?"}, "after part of a call, Enter asks only those callers again"},
      {{"Esc"}, "stop sending; close this reference"},
  };
  std::vector<GridCell> cells;
  int line = 0;
  for (const auto& row : rows) {
    auto* keys = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    for (const char* key : row.keys) {
      // A "+" joins keys and is drawn as plain text, not as a cap. The std::string makes this
      // compare characters, not pointers.
      keys->pack_start(std::string(key) == "+" ? *Gtk::manage(new Gtk::Label("+")) : *keyCap(key), Gtk::PACK_SHRINK);
    }
    cells.push_back({keys, 0, line});
    cells.push_back({description(row.description), 1, line});
    ++line;
  }
  attachInReadingOrder(_rows, cells);

  // The function keys as the pad shows them: the stored bindings, four to a row.
  _functionKeys.set_row_spacing(8);
  _functionKeys.set_column_spacing(12);
  const contest_run::KeyBindings bindings = contest_run::loadKeyBindings(settings);
  std::vector<GridCell> keys;
  // Commands with no key (the wipe, until bound) leave no gap.
  int place = 0;
  // The index picks both the binding and its label, so the bindings must keep the order of
  // kOperationActions.
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (bindings[i].empty()) continue;
    auto* entry = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    entry->pack_start(*keyCap(bindings[i]), Gtk::PACK_SHRINK);
    entry->pack_start(*description(std::string(contest_run::kOperationActions[i].label)), Gtk::PACK_SHRINK);
    // `place` counts only the bound commands: the sixth of them has place 5 and lands in column 1,
    // row 1.
    keys.push_back({entry, place % 4, place / 4});
    ++place;
  }
  attachInReadingOrder(_functionKeys, keys);

  // On the whole band, the dial and the band map's keys as bound, two to a row.
  _tuningKeys.set_row_spacing(8);
  _tuningKeys.set_column_spacing(12);
  // Otherwise the grid stays empty but is still packed into the card below.
  if (settings.wholeBand()) {
    const contest_run::TuningKeyBindings tuning = contest_run::loadTuningKeyBindings(settings);
    std::vector<GridCell> tuningCells;
    int at = 0;
    // Here too the index pairs a binding with its label, in the order of kTuningActions.
    for (std::size_t i = 0; i < tuning.size(); ++i) {
      if (tuning[i].empty()) continue;
      auto* entry = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
      entry->pack_start(*keyCap(tuning[i]), Gtk::PACK_SHRINK);
      entry->pack_start(*description(std::string(contest_run::kTuningActions[i].label)), Gtk::PACK_SHRINK);
      // The fourth bound key has `at` 3 and lands in column 1, row 1.
      tuningCells.push_back({entry, at % 2, at / 2});
      ++at;
    }
    attachInReadingOrder(_tuningKeys, tuningCells);
  }

  // Closing never takes the keyboard away from the fields.
  _close.set_focus_on_click(false);
  _close.set_can_focus(false);
  _close.set_halign(Gtk::ALIGN_END);
  _close.set_relief(Gtk::RELIEF_NONE);
  _close.signal_clicked().connect(std::move(onClose));
  _card.pack_start(_rows, Gtk::PACK_EXPAND_WIDGET);
  _card.pack_start(_functionKeys, Gtk::PACK_SHRINK);
  _card.pack_start(_tuningKeys, Gtk::PACK_SHRINK);
  _card.pack_start(_close, Gtk::PACK_SHRINK);
  add(_card);
  show_all();
}

}  // namespace voxtrel::ui
