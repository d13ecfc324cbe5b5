// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <cstdint>

#include "async/subscription.h"
#include "contest_run/run/contest_manager.h"

namespace voxtrel::ui {

// The radio's frequency in a band run, large and clear as a radio's display ("14.205.50"). The mouse
// wheel over it turns the dial a step a notch, as the knob under a radio's display does. Screen readers
// hear it as "Frequency", described in kilohertz.
class FrequencyDisplay : public Gtk::EventBox {
 public:
  explicit FrequencyDisplay(contest_run::ContestManager& manager);

 private:
  void _show(std::int64_t hz);
  bool _onScroll(GdkEventScroll* event);

  contest_run::ContestManager& _manager;
  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label _caption{"Frequency"};
  Gtk::Label _readout;
  // What a touchpad has turned short of a whole notch.
  double _partTurned = 0;
  async::Subscription _tuned;
};

}  // namespace voxtrel::ui
