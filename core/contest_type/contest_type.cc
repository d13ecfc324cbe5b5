#include "contest_type/contest_type.h"

namespace voxtrel::contest_type {

NumericContestType::NumericContestType(Parameters parameters, const dxcc::DxccManager& dxccManager,
                                       const std::string& stationCallsign, StationExchangeConfig config)
    : _allowPattern(std::move(parameters.allowPattern)),
      _exchangeManager(std::move(parameters.generator), dxccManager),
      _scoreCalculator(stationCallsign, dxccManager, std::move(parameters.points)),
      _builder(std::move(parameters.plan), std::move(config), stationCallsign, dxccManager, parameters.audioPadWidth) {}

}  // namespace voxtrel::contest_type
