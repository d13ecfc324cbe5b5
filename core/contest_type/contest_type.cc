#include "contest_type/contest_type.h"

#include "contest_type/cq_wpx/cq_wpx.h"

namespace voxtrel::contest_type {

NumericContestType::NumericContestType(Parameters parameters, const dxcc::DxccManager& dxccManager,
                                       const std::string& stationCallsign, StationExchangeConfig config)
    : _allowPattern(std::move(parameters.allowPattern)),
      _exchangeManager(std::move(parameters.generator), dxccManager),
      _scoreCalculator(stationCallsign, dxccManager, std::move(parameters.points)),
      _builder(std::move(parameters.plan), std::move(config), stationCallsign, dxccManager, parameters.audioPadWidth) {}

std::unique_ptr<ContestType> buildContestType(const ContestDefinition& definition, const dxcc::DxccManager& dxccManager,
                                              const std::string& stationCallsign, const StationExchangeConfig& config) {
  if (!definition.isNumeric()) return std::make_unique<CqWpxContestType>(dxccManager, stationCallsign, config);
  NumericContestType::Parameters parameters{
      .allowPattern = std::string(definition.exchangeInputPattern()),
      .audioPadWidth = definition.audioPadWidth(),
      .plan = definition.myExchangePlan(dxccManager, stationCallsign),
      .points = [&definition](const db::QsoTableData& qso, const dxcc::DxccManager& dxcc,
                              const std::string& station) { return definition.pointsFor(qso, dxcc, station); },
      .generator = definition.exchangeGenerator()};
  return std::make_unique<NumericContestType>(std::move(parameters), dxccManager, stationCallsign, config);
}

}  // namespace voxtrel::contest_type
