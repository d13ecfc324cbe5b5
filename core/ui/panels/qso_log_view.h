// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <vector>

#include "app/views/qso_results.h"

namespace voxtrel::ui {

// The log's rows as the operator reads them: "UTC", "Call", "Rst", "Exchange" and "Corrections", what
// was copied wrong in the error colour, every second row striped. After each change it scrolls to the
// newest row; a hand scroll stays until the next change.
class QsoLogView : public Gtk::ScrolledWindow {
 public:
  QsoLogView();

  // Replaces every row with these.
  void show(const std::vector<app::QsoResult>& results);
  // A double-click on a row, by its index.
  void onRowActivated(std::function<void(std::size_t index)> activated);

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns();
    Gtk::TreeModelColumn<Glib::ustring> time, call, rst, exchange, corrections;
    Gtk::TreeModelColumn<Glib::ustring> callColour, exchangeColour;
    Gtk::TreeModelColumn<bool> striped;
  };

  void _scrollToBottom();
  void _write(const Gtk::TreeRow& row, const app::QsoResult& result, std::size_t index);

  Columns _columns;
  // What the rows show now, to touch only what changed: after a QSO that is one new row.
  std::vector<app::QsoResult> _shown;
  Glib::ustring _onSurface, _error;
  Glib::RefPtr<Gtk::ListStore> _rows;
  Gtk::TreeView _view;
  // Set by each change, cleared when the operator scrolls by hand: while set, every new layout of the
  // rows (whenever it comes) shows the newest one.
  bool _followNewest = false;
};

}  // namespace voxtrel::ui
