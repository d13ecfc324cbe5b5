// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <cstdint>

#include "contest_run/run/contest_manager.h"
#include "async/subscription.h"

namespace voxtrel::ui {

// "QSO Records": the run's QSO rate so far, updated on every tick of the contest timer and every change of
// its log.
class QsoRateBox : public Gtk::Box {
 public:
  explicit QsoRateBox(contest_run::ContestManager& manager);

 private:
  void _show();

  contest_run::ContestManager& _manager;
  Gtk::Label _caption{"QSO Records"};
  Gtk::Label _rate{"--- QSOs/h"};
  std::int64_t _elapsedSeconds = 0;
  std::int64_t _uniqueQsos = 0;
  async::Subscription _ticks, _rows;
};

}  // namespace voxtrel::ui
