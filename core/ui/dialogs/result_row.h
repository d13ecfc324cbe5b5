// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "contest_run/verify/challenge_results.h"

namespace voxtrel::ui {

// One line of a week's ranking in "Results": the place (none for a run not ranked), and the call, claimed
// score, checked score, the key that signed it, the runs his call sent and verified or why not of the run
// on that line. The line stays while the ranking changes under it and is drawn again only where what it
// shows changed, so a new verdict is not a list built again.
class ResultRow : public Gtk::ListBoxRow {
 public:
  ResultRow();

  // Shows this run on the row.
  void display(const contest_run::ImportedRun& run);
  // The run shown.
  [[nodiscard]] std::uint64_t id() const { return _id; }

  // The line of column heads above the rows.
  [[nodiscard]] static Gtk::Box& headings();

 private:
  std::uint64_t _id = 0;
  // What it shows, to draw it again only when that changes.
  std::string _shown;
  Gtk::Box _line{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label _placeText, _call, _claimed, _checked, _key, _sent, _status;
};

}  // namespace voxtrel::ui
