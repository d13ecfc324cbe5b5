// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "contest_run/assist/check_window.h"

namespace voxtrel::ui {

// The check window under the Call field in an assisted run: the calls that hold what is typed, those one
// character away and the dupes, or "Unique". It is read, never focused; screen readers hear the count
// and the first call.
class CheckWindowPanel : public Gtk::Box {
 public:
  CheckWindowPanel();

  void showCalls(const contest_run::CheckWindow& window);

 private:
  Gtk::Label _caption{"Check"};
  std::vector<std::unique_ptr<Gtk::Label>> _calls;
};

}  // namespace voxtrel::ui
