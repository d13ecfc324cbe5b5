#include "contest_type/cq_wpx/cq_wpx.h"

namespace voxtrel::contest_type {

namespace {
constexpr int kSerialAudioPadWidth = 3;
}

CqWpxContestType::CqWpxContestType(const dxcc::DxccManager& dxccManager, const std::string& stationCallsign,
                                   StationExchangeConfig config)
    : _scoreCalculator(dxccManager, dxccManager.findCallSignContinent(stationCallsign)),
      _builder(cqWpxDefinition().myExchangePlan(dxccManager, stationCallsign), std::move(config), stationCallsign,
               dxccManager, kSerialAudioPadWidth) {}

}  // namespace voxtrel::contest_type
