#pragma once

#include <gtkmm.h>

#include "contest_run/session/contest_manager.h"
#include "db/app_database.h"
#include "async/subscription.h"
#include "ui/panels/qso_log_view.h"

namespace voxtrel::ui {

// The log of the current run. It follows the run's rows in the database, switches to each new run when it
// starts and keeps the finished run after it stops.
class QsoRecordTable : public Gtk::Box {
 public:
  QsoRecordTable(db::AppDatabase& database, contest_run::ContestManager& manager);

 private:
  void _follow(const std::string& runId);

  db::AppDatabase& _database;
  QsoLogView _log;
  async::Subscription _runs, _query;
};

}  // namespace voxtrel::ui
