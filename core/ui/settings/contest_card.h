// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "async/subscription.h"
#include "settings/app_settings.h"
#include "ui/settings/setting_card.h"

namespace voxtrel::ui {

// "Contest": which contest the next run works, and the exchange it asks for. Follows the stored
// contest, whoever changed it.
class ContestCard : public SettingCard {
 public:
  explicit ContestCard(settings::AppSettings& settings);

  void setLocked(bool locked);

 private:
  void _showStored();

  settings::AppSettings& _settings;
  Gtk::ComboBoxText _name;
  // Read, never typed in; it wraps, so a long exchange ("Name State/Province/Prefix (North America) / Name
  // (elsewhere)") is shown whole in the column.
  Gtk::TextView _exchange;
  bool _showing = false;
  async::Subscription _stored;
};

}  // namespace voxtrel::ui
