#pragma once

#include <gtkmm.h>

#include <memory>

#include "contest_run/session/contest_manager.h"
#include "async/subscription.h"

namespace voxtrel::ui {

// "QSO Records": the run's QSO rate, updated on every tick of the contest timer.
class QsoRateBox : public Gtk::Box {
 public:
  explicit QsoRateBox(contest_run::ContestManager& manager);
  ~QsoRateBox() override { *_alive = false; }

 private:
  [[nodiscard]] async::Task<void> _update(std::int64_t elapsedSeconds);

  contest_run::ContestManager& _manager;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Gtk::Label _caption{"QSO Records"};
  Gtk::Label _rate{"--- QSOs/h"};
  async::Subscription _ticks;
};

}  // namespace voxtrel::ui
