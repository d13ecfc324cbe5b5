#pragma once

#include <gtkmm.h>

#include <memory>

#include "contest_run/session/contest_manager.h"
#include "async/life_token.h"
#include "async/subscription.h"

namespace voxtrel::ui {

// "QSO Records": the run's QSO rate, updated on every tick of the contest timer.
class QsoRateBox : public Gtk::Box {
 public:
  explicit QsoRateBox(contest_run::ContestManager& manager);

 private:
  [[nodiscard]] async::Task<void> _update(std::int64_t elapsedSeconds);

  contest_run::ContestManager& _manager;
  async::LifeToken _life;
  Gtk::Label _caption{"QSO Records"};
  Gtk::Label _rate{"--- QSOs/h"};
  async::Subscription _ticks;
};

}  // namespace voxtrel::ui
