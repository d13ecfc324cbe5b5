// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <memory>

#include "logging/diagnostics.h"
#include "settings/app_settings.h"
#include "ui/notifications/notification_host.h"
#include "ui/adapters/screen_notices_adapter.h"
#include "ui/settings/setting_card.h"

namespace voxtrel::ui {

// "Diagnostics": verbose logging, and the two ways to hand the logs over. Never locked.
class DiagnosticsCard : public SettingCard {
 public:
  DiagnosticsCard(settings::AppSettings& settings, logging::Diagnostics& diagnostics, NotificationHost& notifications);

  // Out of the keyboard's way during a run; the controls still take clicks.
  void setFocusable(bool focusable);

 private:
  settings::AppSettings& _settings;
  logging::Diagnostics& _diagnostics;
  std::shared_ptr<ScreenNoticesAdapter> _notices;
  Gtk::Switch _verbose;
  Gtk::Button _copy, _export;
};

}  // namespace voxtrel::ui
