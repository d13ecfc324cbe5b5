// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>

#include "contest_run/run/contest_manager.h"
#include "app/views/settings_check.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "async/subscription.h"
#include "settings/app_settings.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// RUN while no run is going (in the primary colours), STOP while one is (in the error colours). RUN first
// checks the settings, says everything that is missing at once and puts the keyboard in the first setting
// at fault; STOP always stops, whatever the settings say now.
class RunButton : public Gtk::Button {
 public:
  using FocusSetting = std::function<void(const app::SettingProblem&)>;

  RunButton(contest_run::ContestManager& manager, settings::AppSettings& settings, const dxcc::DxccManager& dxcc,
            const db::AppDatabase& database, NotificationHost& notifications, FocusSetting focusSetting);

 private:
  void _show(bool running);
  void _toggle();
  // While the log cannot be saved, a run starts only once the operator says so.
  void _askToStartUnsaved();
  [[nodiscard]] async::Task<void> _start();

  contest_run::ContestManager& _manager;
  // What the next run is waits in the settings, and RUN uses it up.
  settings::AppSettings& _settings;
  const dxcc::DxccManager& _dxcc;
  const db::AppDatabase& _database;
  NotificationHost& _notifications;
  FocusSetting _focusSetting;
  async::Subscription _running;
  std::unique_ptr<Gtk::MessageDialog> _asking;
};

}  // namespace voxtrel::ui
