/*
 * Looks at the settings in turn and returns at the first problem, so the operator is told one
 * thing at a time.
 */
#include "contest_run/session/settings_check.h"

#include "contest_type/contest_registry.h"
#include "contest_type/station_exchange.h"

namespace voxtrel::contest_run {

std::string checkSettingComplete(const settings::AppSettings& settings, const dxcc::DxccManager& dxcc) {
  const std::string station = settings.stationCallsign();
  if (station.empty()) return "Please set station callsign";
  // Zero and negative durations are refused; 1 is the least accepted.
  if (settings.contestDuration() < 1) return "Duration must be set and greater than 0";
  const auto& definition = contest_type::ContestRegistry::byId(settings.contestId());
  // The callsign is known not to be empty from here on.
  const auto plan = definition.myExchangePlan(dxcc, station);
  const auto problem = contest_type::validateStationExchange(
      settings.stationExchangeConfig(std::string(definition.id())), dxcc, plan, station);
  return problem.value_or("");
}

}  // namespace voxtrel::contest_run
