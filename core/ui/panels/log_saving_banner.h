// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "async/subscription.h"
#include "db/app_database.h"
#include "ui/notifications/notification_host.h"

namespace voxtrel::ui {

// A bar above the log that says, while it is so, that the log cannot be saved (or that the program waits
// for the database at start), why, who holds the database where the system says, and what is kept
// meanwhile, with "Try again". Hidden while every QSO reaches the file.
class LogSavingBanner : public Gtk::InfoBar {
 public:
  LogSavingBanner(db::AppDatabase& database, NotificationHost& notifications);

  // What the bar says for `health`; empty while the log is saved.
  [[nodiscard]] static std::string textOf(const db::DatabaseHealth& health);

 private:
  void _show(const db::DatabaseHealth& health);

  db::AppDatabase& _database;
  NotificationHost& _notifications;
  Gtk::Label _text;
  Gtk::Button* _tryAgain = nullptr;
  bool _wasUnsaved = false;
  async::Subscription _health;
};

}  // namespace voxtrel::ui
