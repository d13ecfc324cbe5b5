// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <string>

#include "contest_type/station_exchange.h"
#include "dxcc/dxcc_manager.h"
#include "settings/app_settings.h"

namespace voxtrel::ui {

// One value of the operator's own exchange for one contest and callsign: the stored value, or the
// field's default for the callsign when nothing is stored (then marked "Default from callsign"). Each
// edit is stored at once. Made afresh whenever the contest, the field or the callsign changes.
class StationExchangeField : public Gtk::Box {
 public:
  StationExchangeField(settings::AppSettings& settings, const dxcc::DxccManager& dxcc, std::string contestId,
                       contest_type::StationExchangeField field, std::string stationCallsign);

  void setLocked(bool locked) { _entry.set_sensitive(!locked); }

 private:
  void _showHelper();

  settings::AppSettings& _settings;
  std::string _contestId;
  contest_type::StationExchangeField _field;
  Gtk::Label _caption;
  Gtk::Entry _entry;
  Gtk::Label _helper;
};

}  // namespace voxtrel::ui
