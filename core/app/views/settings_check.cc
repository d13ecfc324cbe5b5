// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/views/settings_check.h"

#include "app/flows/station_exchange_entry.h"
#include "common/callsign_shape.h"

namespace voxtrel::app {

using Card = SettingProblem::Card;

std::vector<SettingProblem> checkSettingsComplete(const settings::AppSettings& settings,
                                                  const dxcc::DxccManager& dxcc) {
  std::vector<SettingProblem> problems;
  const std::string station = settings.stationCallsign();
  if (station.empty()) {
    problems.push_back({Card::station, "Callsign", "Please set station callsign"});
  } else if (!looksLikeCallsign(station)) {
    problems.push_back({Card::station, "Callsign", "Please enter a valid station callsign, such as K1ABC"});
  } else {
    // The exchange depends on the callsign: checked only once there is a real one.
    for (auto& problem : stationExchangeProblemsOf(settings, dxcc, settings.contestId(), station)) {
      // A contest closed to the station is mended by choosing another contest.
      if (problem.label.empty()) {
        problems.push_back({Card::contest, "Name", std::move(problem.message)});
      } else {
        problems.push_back({Card::station, std::move(problem.label), std::move(problem.message)});
      }
    }
  }
  if (settings.contestDuration() < 1) {
    problems.push_back({Card::options, "Duration (min)", "Duration must be set and greater than 0"});
  }
  return problems;
}

}  // namespace voxtrel::app
