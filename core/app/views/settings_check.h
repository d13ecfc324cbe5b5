// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "dxcc/dxcc_manager.h"
#include "settings/app_settings.h"

namespace voxtrel::app {

// One setting that keeps a run from starting: the card it is on, the label of its control and what the
// operator reads.
struct SettingProblem {
  enum class Card { contest, station, options };
  Card card = Card::station;
  std::string label;
  std::string message;

  bool operator==(const SettingProblem&) const = default;
};

// Everything that keeps a run from starting, in the order the settings are laid out: the station
// callsign, the operator's own exchange for the chosen contest, the duration. Empty when a run can start.
[[nodiscard]] std::vector<SettingProblem> checkSettingsComplete(const settings::AppSettings& settings,
                                                                const dxcc::DxccManager& dxcc);

}  // namespace voxtrel::app
