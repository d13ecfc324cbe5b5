#include "contest_type/contest_definition.h"

#include "contest_type/contest_type.h"
#include "contest_type/cq_wpx/cq_wpx.h"
#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {
namespace {

// The points rules compare the logged callsign with the station callsign through the prefix table.
struct StationPair {
  std::int64_t qsoEntity;
  std::int64_t stationEntity;
  bool sameContinent;
};

StationPair compare(const db::QsoTableData& qso, const dxcc::DxccManager& dxcc, const std::string& stationCallsign) {
  return StationPair{dxcc.findCallsignDxccId(qso.callsign), dxcc.findCallsignDxccId(stationCallsign),
                     dxcc.findCallSignContinent(qso.callsign) == dxcc.findCallSignContinent(stationCallsign)};
}

class CqWpxDefinition final : public ContestDefinition {
 public:
  std::string_view id() const override { return "CQ-WPX"; }
  std::string_view name() const override { return "CQ WPX"; }
  std::string_view exchangeLabel() const override { return "59 #"; }
  MyExchangePlan myExchangePlan(const dxcc::DxccManager&, const std::string&) const override {
    return MyExchangePlan{.usesSerialNumber = true};
  }
  std::string_view exchangeInputPattern() const override { return "[0-9]"; }
  std::unique_ptr<ContestType> buildContestType(const dxcc::DxccManager& dxccManager,
                                                const std::string& stationCallsign,
                                                const StationExchangeConfig& config) const override {
    return std::make_unique<CqWpxContestType>(dxccManager, stationCallsign, config);
  }
};

class CqWwSsbDefinition final : public NumericContestDefinition {
 public:
  std::string_view id() const override { return "CQ-WW-SSB"; }
  std::string_view name() const override { return "CQ WW"; }
  std::string_view exchangeLabel() const override { return "59 Zone"; }
  MyExchangePlan myExchangePlan(const dxcc::DxccManager&, const std::string&) const override {
    return MyExchangePlan{.exchangeFields = {cqZoneField()}};
  }
  int pointsFor(const db::QsoTableData& qso, const dxcc::DxccManager& dxcc, const std::string& station) const override {
    const auto pair = compare(qso, dxcc, station);
    if (pair.qsoEntity == pair.stationEntity) return 0;
    return pair.sameContinent ? 1 : 3;
  }
  std::string_view exchangeInputPattern() const override { return "[0-9]"; }
  int audioPadWidth() const override { return 2; }
  ExchangeGenerator exchangeGenerator() const override { return receivedCqZone; }
};

class ArrlDxDefinition final : public NumericContestDefinition {
 public:
  std::string_view id() const override { return "ARRL-DX"; }
  std::string_view name() const override { return "ARRL DX"; }
  std::string_view exchangeLabel() const override { return "59 State/Province (W/VE) / 59 Power (DX)"; }
  MyExchangePlan myExchangePlan(const dxcc::DxccManager& dxcc, const std::string& station) const override {
    if (isWveDxcc(dxcc.findCallsignDxccId(station))) return MyExchangePlan{.exchangeFields = {stateProvinceField()}};
    return MyExchangePlan{.exchangeFields = {powerField()}};
  }
  int pointsFor(const db::QsoTableData&, const dxcc::DxccManager&, const std::string&) const override { return 3; }
  std::string_view exchangeInputPattern() const override { return "[0-9A-Za-z]"; }
  int audioPadWidth() const override { return 0; }
  ExchangeGenerator exchangeGenerator() const override { return receivedArrlDx; }
};

class IaruHfDefinition final : public NumericContestDefinition {
 public:
  std::string_view id() const override { return "IARU-HF"; }
  std::string_view name() const override { return "IARU HF"; }
  std::string_view exchangeLabel() const override { return "59 ITU Zone"; }
  MyExchangePlan myExchangePlan(const dxcc::DxccManager&, const std::string&) const override {
    return MyExchangePlan{.exchangeFields = {ituZoneField()}};
  }
  int pointsFor(const db::QsoTableData& qso, const dxcc::DxccManager& dxcc, const std::string& station) const override {
    return compare(qso, dxcc, station).sameContinent ? 1 : 3;
  }
  std::string_view exchangeInputPattern() const override { return "[0-9]"; }
  int audioPadWidth() const override { return 2; }
  ExchangeGenerator exchangeGenerator() const override { return receivedItuZone; }
};

class JidxSsbDefinition final : public NumericContestDefinition {
 public:
  std::string_view id() const override { return "JIDX-SSB"; }
  std::string_view name() const override { return "JIDX"; }
  std::string_view exchangeLabel() const override { return "59 Prefecture / CQ Zone"; }
  MyExchangePlan myExchangePlan(const dxcc::DxccManager& dxcc, const std::string& station) const override {
    if (isJapanDxcc(dxcc.findCallsignDxccId(station))) {
      return MyExchangePlan{.exchangeFields = {prefectureField(station)}};
    }
    return MyExchangePlan{.exchangeFields = {cqZoneField()}};
  }
  int pointsFor(const db::QsoTableData&, const dxcc::DxccManager&, const std::string&) const override { return 1; }
  std::string_view exchangeInputPattern() const override { return "[0-9]"; }
  int audioPadWidth() const override { return 2; }
  ExchangeGenerator exchangeGenerator() const override { return receivedJidx; }
};

}  // namespace

std::unique_ptr<ContestType> NumericContestDefinition::buildContestType(const dxcc::DxccManager& dxccManager,
                                                                        const std::string& stationCallsign,
                                                                        const StationExchangeConfig& config) const {
  NumericContestType::Parameters parameters{
      .allowPattern = std::string(exchangeInputPattern()),
      .audioPadWidth = audioPadWidth(),
      .plan = myExchangePlan(dxccManager, stationCallsign),
      .points = [this](const db::QsoTableData& qso, const dxcc::DxccManager& dxcc,
                       const std::string& station) { return pointsFor(qso, dxcc, station); },
      .generator = exchangeGenerator()};
  return std::make_unique<NumericContestType>(std::move(parameters), dxccManager, stationCallsign, config);
}

const ContestDefinition& cqWpxDefinition() {
  static const CqWpxDefinition definition;
  return definition;
}
const NumericContestDefinition& cqWwSsbDefinition() {
  static const CqWwSsbDefinition definition;
  return definition;
}
const NumericContestDefinition& arrlDxDefinition() {
  static const ArrlDxDefinition definition;
  return definition;
}
const NumericContestDefinition& iaruHfDefinition() {
  static const IaruHfDefinition definition;
  return definition;
}
const NumericContestDefinition& jidxSsbDefinition() {
  static const JidxSsbDefinition definition;
  return definition;
}

const std::vector<const ContestDefinition*>& ContestRegistry::all() {
  static const std::vector<const ContestDefinition*> definitions{
      &cqWpxDefinition(), &cqWwSsbDefinition(), &arrlDxDefinition(), &iaruHfDefinition(), &jidxSsbDefinition()};
  return definitions;
}

const ContestDefinition& ContestRegistry::byId(std::string_view id) {
  for (const auto* definition : all()) {
    if (definition->id() == id) return *definition;
  }
  return cqWpxDefinition();
}

}  // namespace voxtrel::contest_type
