/*
 * Sets up the CQ WPX contest from the operator's callsign: its continent goes to the score
 * calculator, and its exchange plan goes with the operator's settings to the exchange builder.
 */
#include "contest_type/cq_wpx/cq_wpx.h"

namespace voxtrel::contest_type {
namespace {
// Serial numbers are spoken with three digits ("007").
constexpr int kSerialDigits = 3;
}  // namespace

CqWpxContestType::CqWpxContestType(const dxcc::DxccManager& dxccManager, const std::string& stationCallsign,
                                   StationExchangeConfig config)
    : _scoreCalculator(dxccManager, dxccManager.findCallSignContinent(stationCallsign)),
      _builder(cqWpxDefinition().myExchangePlan(dxccManager, stationCallsign), std::move(config), stationCallsign,
               dxccManager, kSerialDigits) {}

}  // namespace voxtrel::contest_type
