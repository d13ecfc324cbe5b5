// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "dxcc/dxcc_manager.h"
#include "async/subscription.h"
#include "settings/app_settings.h"
#include "ui/settings/setting_card.h"
#include "ui/settings/station_exchange_field.h"

namespace voxtrel::ui {

// "Station": the operator's callsign and one field per value of his own exchange in the stored contest.
// The exchange fields are made afresh whenever the contest or the callsign changes, so that a field
// without a stored value shows the default of the callsign in use.
class StationCard : public SettingCard {
 public:
  StationCard(settings::AppSettings& settings, const dxcc::DxccManager& dxcc);

  void setLocked(bool locked);
  // Makes the exchange fields afresh, as when the callsign changes.
  void showAgain();

 private:
  void _followStore();
  void _rebuildExchangeFields();
  void _showCallsignError();

  settings::AppSettings& _settings;
  const dxcc::DxccManager& _dxcc;
  Gtk::Entry _callsign;
  Gtk::Label _callsignError;
  Gtk::Box _exchangeFields{Gtk::ORIENTATION_VERTICAL, 12};
  std::vector<std::unique_ptr<StationExchangeField>> _fields;
  // "<contest id>-<field key>-<callsign>" of every field shown.
  std::vector<std::string> _identities;
  bool _locked = false;
  async::Subscription _stored;
};

}  // namespace voxtrel::ui
