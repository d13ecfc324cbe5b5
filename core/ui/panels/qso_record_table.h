#pragma once

#include <gtkmm.h>

#include "contest_run/new/contest_manager.h"
#include "contest_run/new/qso_results.h"
#include "db/app_database.h"
#include "platform/subscription.h"

namespace voxtrel::ui {

// The log of the current run: one row per logged QSO with what was copied wrong in the error colour and
// the corrections beside it. It follows the run's rows in the database, switches to each new run when it
// starts, keeps the finished run after it stops, and scrolls to the newest row after every change.
class QsoRecordTable : public Gtk::Box {
 public:
  QsoRecordTable(db::AppDatabase& database, contest_run::ContestManager& manager);

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns();
    Gtk::TreeModelColumn<Glib::ustring> time, call, rst, exchange, corrections;
    Gtk::TreeModelColumn<Glib::ustring> callColour, exchangeColour, background;
  };

  void _follow(const std::string& runId);
  void _show(const std::vector<contest_run::QsoResult>& results);
  bool _scrollToBottom();

  db::AppDatabase& _database;
  Columns _columns;
  Glib::RefPtr<Gtk::ListStore> _rows;
  Gtk::ScrolledWindow _scroller;
  Gtk::TreeView _view;
  platform::Subscription _runs, _query;
  sigc::connection _scroll;
};

}  // namespace voxtrel::ui
