// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/contest_card.h"

#include "contest_type/contest_registry.h"
#include "settings/setting_keys.h"
#include "ui/widgets/wheel_guard.h"

namespace voxtrel::ui {

using contest_type::ContestRegistry;

// Shows the stored contest in a list and its exchange in a read-only field. A choice in the list
// goes to the settings, and the watch on their contest key calls _showStored, which fills both
// fields. _showing marks a list change made by the card itself, so that it isn't written back.
ContestCard::ContestCard(settings::AppSettings& settings) : SettingCard("Contest"), _settings(settings) {
  for (const auto* contest : ContestRegistry::all())
    _name.append(std::string(contest->id()), std::string(contest->name()));
  _name.set_hexpand(true);
  wheelChangesOnlyWhenFocused(_name);
  _exchange.set_editable(false);
  _exchange.set_cursor_visible(false);
  _exchange.set_can_focus(false);
  _exchange.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  _exchange.get_style_context()->add_class("read-only-field");
  content().pack_start(captioned("Name", _name), Gtk::PACK_SHRINK);
  content().pack_start(captioned("Exchange", _exchange), Gtk::PACK_SHRINK);
  _name.signal_changed().connect([this] {
    if (_showing || _name.get_active_id().empty()) return;
    _settings.setContestId(_name.get_active_id());
  });
  _stored = _settings.watchChanges([this](std::string_view key) {
    if (key == settings::keys::kContestId) _showStored();
  });
  // The list has its entries by now, which _showStored needs to select one by id.
  _showStored();
}

void ContestCard::_showStored() {
  const auto& contest = ContestRegistry::byId(_settings.contestId());
  // set_active_id emits changed before it returns, so the flag covers just that call; left up, it
  // would make the operator's own choices be ignored.
  _showing = true;
  _name.set_active_id(std::string(contest.id()));
  _showing = false;
  _exchange.get_buffer()->set_text(std::string(contest.exchangeLabel()));
  // The combo's own name is its label; what it holds is said as its description.
  _name.get_accessible()->set_description(std::string(contest.name()));
}

void ContestCard::setLocked(bool locked) {
  _name.set_sensitive(!locked);
  _exchange.set_sensitive(!locked);
}

}  // namespace voxtrel::ui
