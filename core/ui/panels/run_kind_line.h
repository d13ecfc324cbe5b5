// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "async/subscription.h"
#include "contest_run/run/contest_manager.h"
#include "settings/app_settings.h"

namespace voxtrel::ui {

// Under the score while a run goes on that is not an ordinary one: "Replay of the session of 2026-12-15
// 14:02", a drill and what it drills, the week's challenge. The operator sees what he is playing, not
// only what he chose in the settings.
class RunKindLine : public Gtk::Label {
 public:
  RunKindLine(contest_run::ContestManager& manager, const settings::AppSettings& settings);

 private:
  void _follow(bool running);

  contest_run::ContestManager& _manager;
  const settings::AppSettings& _settings;
  async::Subscription _running;
};

}  // namespace voxtrel::ui
