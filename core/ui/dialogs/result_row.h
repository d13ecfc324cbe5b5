#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "contest_run/verify/challenge_results.h"

namespace voxtrel::ui {

// One place of a week's ranking in "Results": the place, and the call, claimed score, checked score and
// verified or why not of the run at that place. The line stays while the ranking changes under it and is
// drawn again only where what it shows changed, so a new verdict is not a list built again.
class ResultRow : public Gtk::ListBoxRow {
 public:
  explicit ResultRow(std::size_t place);

  // Shows this run at the row's place.
  void display(const contest_run::ImportedRun& run);
  // The run shown.
  [[nodiscard]] std::uint64_t id() const { return _id; }

  // The line of column heads above the rows.
  [[nodiscard]] static Gtk::Box& headings();

 private:
  std::size_t _place;
  std::uint64_t _id = 0;
  // What it shows, to draw it again only when that changes.
  std::string _shown;
  Gtk::Box _line{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label _placeText, _call, _claimed, _checked, _status;
};

}  // namespace voxtrel::ui
