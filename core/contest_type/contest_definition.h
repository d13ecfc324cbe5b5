#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contest_type/exchange_manager.h"
#include "contest_type/station_exchange.h"
#include "db/table_rows.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_type {

// One of the five contests, as the settings and the start of a run see it: everything that differs from
// one contest to another lives here, so adding a contest touches one class. Definitions are constants
// without state; exactly one instance of each exists and they compare by identity.
class ContestDefinition {
 public:
  virtual ~ContestDefinition() = default;

  [[nodiscard]] virtual std::string_view id() const = 0;
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual std::string_view exchangeLabel() const = 0;
  // Whether the contest exchanges numbers and states (every contest but CQ WPX).
  [[nodiscard]] virtual bool isNumeric() const = 0;
  [[nodiscard]] virtual MyExchangePlan myExchangePlan(const dxcc::DxccManager& dxccManager,
                                                      const std::string& stationCallsign) const = 0;
  [[nodiscard]] virtual int pointsFor(const db::QsoTableData& qso, const dxcc::DxccManager& dxccManager,
                                      const std::string& stationCallsign) const = 0;
  // The one-character pattern the exchange input applies to each typed character.
  [[nodiscard]] virtual std::string_view exchangeInputPattern() const = 0;
  // The digits a spoken number is padded to ("007", "05"); 0 speaks it as written.
  [[nodiscard]] virtual int audioPadWidth() const = 0;
  // What a simulated caller sends; none for CQ WPX, whose callers send serial numbers.
  [[nodiscard]] virtual ExchangeGenerator exchangeGenerator() const = 0;
};

const ContestDefinition& cqWpxDefinition();
const ContestDefinition& cqWwSsbDefinition();
const ContestDefinition& arrlDxDefinition();
const ContestDefinition& iaruHfDefinition();
const ContestDefinition& jidxSsbDefinition();

// The five contests in the order the settings show them.
class ContestRegistry {
 public:
  [[nodiscard]] static const std::vector<const ContestDefinition*>& all();
  // The definition with exactly this id; CQ WPX for anything else.
  [[nodiscard]] static const ContestDefinition& byId(std::string_view id);
};

}  // namespace voxtrel::contest_type
