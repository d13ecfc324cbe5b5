// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "async/subscription.h"
#include "contest_run/operator/tuning_keys.h"
#include "contest_run/run/contest_manager.h"
#include "platform/keyboard_hook.h"
#include "settings/app_settings.h"

namespace voxtrel::ui {

// The tuning keys in the window. While a band run goes, the keys bound to them turn the radio's dial, jump
// to the next station of the band map and mark the station tuned; in any other run, and between runs,
// every key is the fields' as before (Up and Down move between them).
class BandTuning {
 public:
  BandTuning(contest_run::ContestManager& manager, const settings::AppSettings& settings);

  // Tunes or marks for a tuning key of a running band run, and answers whether it did: the window then
  // keeps the key from the focused field.
  bool take(const platform::KeyEvent& key);

 private:
  contest_run::ContestManager& _manager;
  const settings::AppSettings& _settings;
  contest_run::TuningKeyMap _keys;
  async::Subscription _bindings;
};

}  // namespace voxtrel::ui
