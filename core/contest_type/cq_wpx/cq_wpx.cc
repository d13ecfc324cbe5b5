#include "contest_type/cq_wpx/cq_wpx.h"

namespace voxtrel::contest_type {

CqWpxContestType::CqWpxContestType(const dxcc::DxccManager& dxccManager, const std::string& stationCallsign,
                                   StationExchangeConfig config)
    : _scoreCalculator(dxccManager, dxccManager.findCallSignContinent(stationCallsign)),
      _builder(cqWpxDefinition().myExchangePlan(dxccManager, stationCallsign), std::move(config), stationCallsign,
               dxccManager, cqWpxDefinition().audioPadWidth()) {}

}  // namespace voxtrel::contest_type
