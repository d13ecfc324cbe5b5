// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/station_card.h"

#include "common/callsign_shape.h"
#include "contest_type/contest_registry.h"
#include "settings/setting_keys.h"
#include "ui/widgets/field_filter.h"

namespace voxtrel::ui {
namespace {

// Keeps the callsign entry, the stored settings and the exchange fields in step. Typing filters
// the text, stores it if it differs and updates the error; a stored change of contest or callsign,
// from here or elsewhere, comes back through _followStore(), which refreshes the entry and
// rebuilds the fields. Comparisons on both sides keep the two from setting each other off
// endlessly.
constexpr std::size_t kCallsignLength = 15;

}  // namespace

StationCard::StationCard(settings::AppSettings& settings, const dxcc::DxccManager& dxcc)
    : SettingCard("Station"), _settings(settings), _dxcc(dxcc) {
  _callsign.get_style_context()->add_class("iosevka");
  _callsign.set_text(_settings.stationCallsign());
  auto& callsign = captioned("Callsign", _callsign);
  _callsignError.set_xalign(0);
  _callsignError.get_style_context()->add_class("error-text");
  // Shown only with a text; a show_all of the page must not bring an empty one back.
  _callsignError.set_no_show_all(true);
  callsign.pack_start(_callsignError, Gtk::PACK_SHRINK);
  content().pack_start(callsign, Gtk::PACK_SHRINK);
  content().pack_start(_exchangeFields, Gtk::PACK_SHRINK);
  _callsign.signal_changed().connect([this] {
    applyFieldFilter(_callsign, "[A-Za-z0-9/]", kCallsignLength);
    // Text that _followStore() has just put in equals the stored callsign and is not written back.
    if (_callsign.get_text() != _settings.stationCallsign()) _settings.setStationCallsign(_callsign.get_text());
    _showCallsignError();
  });
  _stored = _settings.watchChanges([this](std::string_view key) {
    if (key == settings::keys::kContestId || key == settings::keys::kStationCallsign) _followStore();
  });
  _rebuildExchangeFields();
  _showCallsignError();
}

void StationCard::_showCallsignError() {
  // Said where it is typed, as soon as it is typed; an empty field is only said at RUN.
  const std::string text = _callsign.get_text();
  const bool wrong = !text.empty() && !looksLikeCallsign(text);
  _callsignError.set_text(wrong ? "Not a call sign: use one such as K1ABC" : "");
  _callsignError.set_visible(wrong);
  // Screen readers get the same message, and an empty description once the text is right.
  _callsign.get_accessible()->set_description(_callsignError.get_text());
  if (wrong) {
    _callsign.get_style_context()->add_class("error");
  } else {
    _callsign.get_style_context()->remove_class("error");
  }
}

void StationCard::_followStore() {
  const std::string stored = _settings.stationCallsign();
  // Setting equal text would still reset the cursor under someone typing.
  if (_callsign.get_text() != stored) _callsign.set_text(stored);
  _rebuildExchangeFields();
}

void StationCard::_rebuildExchangeFields() {
  const std::string callsign = _settings.stationCallsign();
  const auto& contest = contest_type::ContestRegistry::byId(_settings.contestId());
  const auto plan = contest.myExchangePlan(_dxcc, callsign);
  std::vector<std::string> identities;
  for (const auto& field : plan.exchangeFields) {
    // Contest c, field key f and callsign K1ABC give "c-f-K1ABC", so a change in any of the three
    // makes the lists differ.
    identities.push_back(std::string(contest.id()) + "-" + field.key + "-" + callsign);
  }
  // The same fields for the same callsign stay as they are, with their focus and cursor.
  if (identities == _identities) return;
  // The widgets leave the box before clear() destroys them.
  for (auto& field : _fields) _exchangeFields.remove(*field);
  _fields.clear();
  for (const auto& field : plan.exchangeFields) {
    auto input = std::make_unique<StationExchangeField>(_settings, _dxcc, std::string(contest.id()), field, callsign);
    // Fields made during a run start locked, since setLocked() reached only those that existed
    // then.
    input->setLocked(_locked);
    _exchangeFields.pack_start(*input, Gtk::PACK_SHRINK);
    _fields.push_back(std::move(input));
  }
  _identities = std::move(identities);
}

void StationCard::showAgain() {
  // Contest and callsign are unchanged here, so without this the comparison would match and the
  // old defaults would stay.
  _identities.clear();
  _rebuildExchangeFields();
}

void StationCard::setLocked(bool locked) {
  _locked = locked;
  _callsign.set_sensitive(!locked);
  for (auto& field : _fields) field->setLocked(locked);
}

}  // namespace voxtrel::ui
