#pragma once

#include <gtkmm.h>

#include <vector>

#include "contest_run/new/qso_results.h"

namespace voxtrel::ui {

// The log's rows as the operator reads them: "UTC", "Call", "Rst", "Exchange" and "Corrections", what
// was copied wrong in the error colour, every second row striped. After each change it scrolls to the
// newest row; a hand scroll stays until the next change.
class QsoLogView : public Gtk::ScrolledWindow {
 public:
  QsoLogView();

  // Replaces every row with these.
  void show(const std::vector<contest_run::QsoResult>& results);

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns();
    Gtk::TreeModelColumn<Glib::ustring> time, call, rst, exchange, corrections;
    Gtk::TreeModelColumn<Glib::ustring> callColour, exchangeColour;
    Gtk::TreeModelColumn<bool> striped;
  };

  bool _scrollToBottom();

  Columns _columns;
  Glib::RefPtr<Gtk::ListStore> _rows;
  Gtk::TreeView _view;
  sigc::connection _scroll;
};

}  // namespace voxtrel::ui
