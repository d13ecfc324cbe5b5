#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contest_type/exchange_manager.h"
#include "contest_type/station_exchange.h"
#include "contest_type/station_exchange_config.h"
#include "db/table_rows.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_type {

class ContestType;

// One of the five contests, as the settings and the start of a run see it: everything that differs from
// one contest to another lives here, so adding a contest touches one class. Definitions are constants
// without state; exactly one instance of each exists and they compare by identity.
class ContestDefinition {
 public:
  virtual ~ContestDefinition() = default;

  [[nodiscard]] virtual std::string_view id() const = 0;
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual std::string_view exchangeLabel() const = 0;
  [[nodiscard]] virtual MyExchangePlan myExchangePlan(const dxcc::DxccManager& dxccManager,
                                                      const std::string& stationCallsign) const = 0;
  // The one-character pattern the exchange input applies to each typed character.
  [[nodiscard]] virtual std::string_view exchangeInputPattern() const = 0;
  // The contest as a run plays it, for this station and its exchange configuration.
  [[nodiscard]] virtual std::unique_ptr<ContestType> buildContestType(const dxcc::DxccManager& dxccManager,
                                                                      const std::string& stationCallsign,
                                                                      const StationExchangeConfig& config) const = 0;
};

// A contest whose callers send a zone, a state or a power, and whose QSOs earn the contest's points
// against entity and exchange multipliers: every contest but CQ WPX.
class NumericContestDefinition : public ContestDefinition {
 public:
  [[nodiscard]] virtual int pointsFor(const db::QsoTableData& qso, const dxcc::DxccManager& dxccManager,
                                      const std::string& stationCallsign) const = 0;
  // The digits a spoken number is padded to ("05"); 0 speaks it as written.
  [[nodiscard]] virtual int audioPadWidth() const = 0;
  // What a simulated caller sends.
  [[nodiscard]] virtual ExchangeGenerator exchangeGenerator() const = 0;
  [[nodiscard]] std::unique_ptr<ContestType> buildContestType(const dxcc::DxccManager& dxccManager,
                                                              const std::string& stationCallsign,
                                                              const StationExchangeConfig& config) const final;
};

const ContestDefinition& cqWpxDefinition();
const NumericContestDefinition& cqWwSsbDefinition();
const NumericContestDefinition& arrlDxDefinition();
const NumericContestDefinition& iaruHfDefinition();
const NumericContestDefinition& jidxSsbDefinition();

// The five contests in the order the settings show them.
class ContestRegistry {
 public:
  [[nodiscard]] static const std::vector<const ContestDefinition*>& all();
  // The definition with exactly this id; CQ WPX for anything else.
  [[nodiscard]] static const ContestDefinition& byId(std::string_view id);
};

}  // namespace voxtrel::contest_type
