// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "async/subscription.h"
#include "contest_run/run/contest_manager.h"

namespace voxtrel::ui {

// The band map beside the log in a band run: the stations the operator logged (worked, dupes), those he
// marked and, in an assisted run, the cluster's spots, lowest frequency first, with the radio's line
// among them, kept in view as he tunes. It is read, never focused; each line says itself to a screen
// reader.
class BandMapPanel : public Gtk::Box {
 public:
  explicit BandMapPanel(contest_run::ContestManager& manager);
  ~BandMapPanel() override { _keepRadioInView.disconnect(); }

 private:
  void _show();

  contest_run::ContestManager& _manager;
  Gtk::Label _caption{"Band map"};
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _lines{Gtk::ORIENTATION_VERTICAL, 2};
  std::vector<std::unique_ptr<Gtk::Label>> _shown;
  Gtk::Label* _radio = nullptr;
  sigc::connection _keepRadioInView;
  async::Subscription _entries, _tuned, _running;
};

}  // namespace voxtrel::ui
