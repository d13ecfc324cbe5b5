// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "contest_type/received_exchange.h"
#include "contest_type/station_exchange.h"

namespace voxtrel::contest_type {

// The kinds of value an exchange is made of. A contest file names them ("cqZone"); each kind knows how a
// caller's value is made, how it is typed, spoken and checked, and what the operator sets for his own.
enum class ExchangeFieldKind {
  report,
  serial,
  cqZone,
  ituZone,
  stateProvince,
  power,
  prefecture,
  mexicanState,
  section,
  name,
  dxccPrefix,
  precedence,
  check,
  age,
  callsign,
};

[[nodiscard]] std::optional<ExchangeFieldKind> exchangeFieldKindNamed(std::string_view name);
[[nodiscard]] std::string_view nameOf(ExchangeFieldKind kind);
// Every name a contest file may use, for its error messages.
[[nodiscard]] std::string kindNames();

// Whether the operator types the value into the Exchange field: the signal report and the call are not.
[[nodiscard]] bool isTyped(ExchangeFieldKind kind);
// Whether the value is a number, typed with digits only.
[[nodiscard]] bool isNumeric(ExchangeFieldKind kind);
// The digits a number is spoken with ("05"); 0 speaks it as written.
[[nodiscard]] int spokenWidth(ExchangeFieldKind kind);
// What a caller sends for a typed kind.
[[nodiscard]] std::string generateField(ExchangeFieldKind kind, const ExchangeRequest& request);
// What the operator sets for his own exchange, for kinds he sets (not the report, serial or call).
[[nodiscard]] std::optional<StationExchangeField> stationFieldOf(ExchangeFieldKind kind,
                                                                 const std::string& stationCallsign,
                                                                 const dxcc::DxccManager& dxccManager);

}  // namespace voxtrel::contest_type
