// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operation/check_window_panel.h"

namespace voxtrel::ui {

// Shows a row of calls after a fixed caption, rebuilt whole on each showCalls(). The panel owns
// the labels through _calls, while the box only displays them.
CheckWindowPanel::CheckWindowPanel() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10) {
  get_style_context()->add_class("check-window");
  get_accessible()->set_name("Check window");
  _caption.get_style_context()->add_class("check-caption");
  pack_start(_caption, Gtk::PACK_SHRINK);
  _caption.show();
  set_can_focus(false);
  // Shown only in an assisted run: the page showing all it holds must not bring it up.
  set_no_show_all(true);
}

void CheckWindowPanel::showCalls(const contest_run::CheckWindow& window) {
  // Labels leave the box before clear() destroys them.
  for (auto& label : _calls) remove(*label);
  _calls.clear();
  auto add = [this](const std::string& text, const std::string& spoken, const char* style) {
    auto label = std::make_unique<Gtk::Label>(text);
    if (style != nullptr) label->get_style_context()->add_class(style);
    label->get_accessible()->set_name(spoken);
    pack_start(*label, Gtk::PACK_SHRINK);
    // Each label is shown by itself, since show_all() passes over this panel.
    label->show();
    _calls.push_back(std::move(label));
  };
  if (window.unique) add("Unique", "Unique", "check-unique");
  for (const auto& entry : window.entries) {
    // A call that is both gets the dupe style, but its spoken name tells both: "K1ABC dupe one
    // away".
    const char* style = entry.dupe ? "check-dupe" : (entry.oneAway ? "check-one-away" : nullptr);
    add(entry.call, entry.call + (entry.dupe ? " dupe" : "") + (entry.oneAway ? " one away" : ""), style);
  }
  get_accessible()->set_description(window.spoken());
}

}  // namespace voxtrel::ui
