// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operation/band_tuning.h"

#include "settings/setting_keys.h"

namespace voxtrel::ui {

using contest_run::ContestManager;
using contest_run::TuningAction;

// Turns key presses into dial steps, station jumps and marks on the contest manager. The key map
// is read from the settings once, then read anew whenever a setting with the key-binding prefix
// changes, so take() works from the cached map without reading the settings on each press.
BandTuning::BandTuning(ContestManager& manager, const settings::AppSettings& settings)
    : _manager(manager), _settings(settings), _keys(contest_run::tuningKeysFromSettings(settings)) {
  _bindings = _settings.watchChanges([this](std::string_view key) {
    if (key.starts_with(settings::keys::kKeyBindingPrefix)) _keys = contest_run::tuningKeysFromSettings(_settings);
  });
}

bool BandTuning::take(const platform::KeyEvent& key) {
  if (!_manager.isContestRunning() || !_manager.vfoHz()) return false;
  const auto action = contest_run::tuningActionOf(key, _keys);
  if (!action) return false;
  switch (*action) {
    case TuningAction::nextStationUp:
    case TuningAction::nextStationDown: {
      const auto direction = *action == TuningAction::nextStationUp ? ContestManager::TuneDirection::up
                                                                    : ContestManager::TuneDirection::down;
      // With no station that way the dial stays where it is, yet the key still counts as taken.
      if (const auto next = _manager.nextStation(direction)) _manager.tune(next->hz);
      break;
    }
    case TuningAction::mark:
      _manager.markStation();
      break;
    default:
      _manager.tuneBy(contest_run::dialStepHz(*action));
      break;
  }
  return true;
}

}  // namespace voxtrel::ui
