// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "async/subscription.h"
#include "contest_run/run/contest_manager.h"
#include "ui/panels/qso_log_view.h"

namespace voxtrel::ui {

// The log of the current run: the rows the contest manager publishes for it, the finished run's kept
// until the next one starts. Between runs a double-click on a QSO plays its caller again as he was heard
// (the page's Escape silences him).
class QsoRecordTable : public Gtk::Box {
 public:
  explicit QsoRecordTable(contest_run::ContestManager& manager);

 private:
  contest_run::ContestManager& _manager;
  std::vector<db::QsoTableData> _shown;
  QsoLogView _log;
  async::Subscription _rows;
};

}  // namespace voxtrel::ui
