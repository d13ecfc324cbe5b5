// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <string>

#include <array>

#include "contest_run/run/contest_manager.h"
#include "contest_type/score_calculator.h"
#include "async/subscription.h"

namespace voxtrel::ui {

// The elapsed time of the run over the Raw and Verified score grid. The time follows the contest timer's
// ticks; the grid follows the contest manager's score channels, reset to zeros as each run starts and kept
// after its end.
class TimeAndScoreArea : public Gtk::Box {
 public:
  explicit TimeAndScoreArea(contest_run::ContestManager& manager);

 private:
  void _showScore(int column, const contest_type::ScoreData& score);

  contest_run::ContestManager& _manager;
  Gtk::Box _timeStrip;
  Gtk::Label _time{"00:00:00"};
  Gtk::Grid _grid;
  // [column][row]: Raw and Verified; Point, Mult, Score.
  std::array<std::array<Gtk::Label, 3>, 2> _values;
  async::Subscription _ticks, _runs, _raw, _verified;
};

}  // namespace voxtrel::ui
