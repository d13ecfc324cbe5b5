// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "callsign/call_history.h"
#include "contest_type/exchange_field_kind.h"
#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {

class ContestDefinition;

// How a contest's simulated callers' exchanges are invented and cleaned before a QSO is stored.
class ExchangeManager {
 public:
  ExchangeManager(const ContestDefinition& definition, const dxcc::DxccManager& dxccManager)
      : _definition(definition), _dxccManager(dxccManager) {}

  // The values the caller sends, in the contest's order, parted by blanks; drawn from the run's exchange
  // source only where the callsign leaves a choice.
  [[nodiscard]] std::string generateExchange(SessionRandom& random, std::string_view callerCallsign) const;
  // The same, with the values `history` keeps of the caller in place of the drawn ones (which are drawn all
  // the same, so the draws after them stay where they were).
  [[nodiscard]] std::string generateExchange(SessionRandom& random, std::string_view callerCallsign,
                                             const callsign::CallHistory* history) const;
  // The kinds of the values the operator types for `callerCallsign`, in order; none for a caller the
  // contest does not let call.
  [[nodiscard]] std::vector<ExchangeFieldKind> typedKindsOf(std::string_view callerCallsign) const;
  // Leading zeros removed from each value, never its last character, except that the check of a caller
  // who sends one (known from `callerCallsign`) keeps two digits; the values parted by single blanks, with
  // no blank before the first or after the last.
  [[nodiscard]] std::string processExchange(std::string_view text, std::string_view callerCallsign) const;

 private:
  const ContestDefinition& _definition;
  const dxcc::DxccManager& _dxccManager;
};

}  // namespace voxtrel::contest_type
