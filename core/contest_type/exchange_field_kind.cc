// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/exchange_field_kind.h"

#include "common/named_values.h"

namespace voxtrel::contest_type {
namespace {

using Kind = ExchangeFieldKind;

// Names and kinds are looked up in this one table in both directions, so a kind added to the enum
// needs a row here and a larger count. The 15 rows now cover each enumerator once.
constexpr NamedValues<Kind, 15> kKinds{{{"report", Kind::report},
                                        {"serial", Kind::serial},
                                        {"cqZone", Kind::cqZone},
                                        {"ituZone", Kind::ituZone},
                                        {"stateProvince", Kind::stateProvince},
                                        {"power", Kind::power},
                                        {"prefecture", Kind::prefecture},
                                        {"mexicanState", Kind::mexicanState},
                                        {"section", Kind::section},
                                        {"name", Kind::name},
                                        {"dxccPrefix", Kind::dxccPrefix},
                                        {"precedence", Kind::precedence},
                                        {"check", Kind::check},
                                        {"age", Kind::age},
                                        {"callsign", Kind::callsign}}};

}  // namespace

std::optional<ExchangeFieldKind> exchangeFieldKindNamed(std::string_view name) { return valueNamed(kKinds, name); }

std::string_view nameOf(ExchangeFieldKind kind) { return nameOfValue(kKinds, kind); }

std::string kindNames() { return namesOf(kKinds); }

// The test names the exceptions, so a new kind counts as typed until it is listed here.
// ExchangeManager::typedKindsOf filters by it, which decides both the values a caller sends and
// the positions processExchange matches words against.
bool isTyped(ExchangeFieldKind kind) { return kind != Kind::report && kind != Kind::callsign; }

// A kind left out of the list counts as text, and so does the report, which falls to the default.
bool isNumeric(ExchangeFieldKind kind) {
  switch (kind) {
    case Kind::serial:
    case Kind::cqZone:
    case Kind::ituZone:
    case Kind::power:
    case Kind::prefecture:
    case Kind::check:
    case Kind::age:
      return true;
    default:
      return false;
  }
}

// With width 3 a serial of 7 is spoken as 007, and with width 2 a zone 5 as 05. Power and age are
// numeric too, yet take the default 0 and are spoken as written.
int spokenWidth(ExchangeFieldKind kind) {
  switch (kind) {
    case Kind::serial:
      return 3;
    case Kind::cqZone:
    case Kind::ituZone:
    case Kind::prefecture:
    case Kind::check:
      return 2;
    default:
      return 0;
  }
}

// Some of these functions draw from request.random and others work from the call alone, so the
// order in which kinds are generated decides which draw each one gets.
std::string generateField(ExchangeFieldKind kind, const ExchangeRequest& request) {
  switch (kind) {
    case Kind::serial:
      return receivedSerial(request);
    case Kind::cqZone:
      return receivedCqZone(request);
    case Kind::ituZone:
      return receivedItuZone(request);
    case Kind::stateProvince:
      return receivedStateProvince(request);
    case Kind::power:
      return receivedPower(request);
    case Kind::prefecture:
      return receivedPrefecture(request);
    case Kind::mexicanState:
      return receivedMexicanState(request);
    case Kind::section:
      return receivedSection(request);
    case Kind::name:
      return receivedName(request);
    case Kind::dxccPrefix:
      return receivedDxccPrefix(request);
    case Kind::precedence:
      return receivedPrecedence(request);
    case Kind::check:
      return receivedCheck(request);
    case Kind::age:
      return receivedAge(request);
    // Neither kind is typed. ExchangeManager::typedKindsOf drops them before generateExchange gets
    // here, so the empty text never leaves a gap in an exchange.
    case Kind::report:
    case Kind::callsign:
      return {};
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new kind lacks a case.
  return {};
}

// Only the state or province and the prefecture depend on the station's call; the other fields are
// the same for any station.
std::optional<StationExchangeField> stationFieldOf(ExchangeFieldKind kind, const std::string& stationCallsign,
                                                   const dxcc::DxccManager& dxccManager) {
  switch (kind) {
    case Kind::cqZone:
      return cqZoneField();
    case Kind::ituZone:
      return ituZoneField();
    case Kind::stateProvince:
      // The choice of states or provinces follows the station's DXCC entity, so the call is
      // resolved to its entity id first.
      return stateProvinceField(dxccManager.findCallsignDxccId(stationCallsign));
    case Kind::power:
      return powerField();
    case Kind::prefecture:
      return prefectureField(stationCallsign);
    case Kind::mexicanState:
      return mexicanStateField();
    case Kind::section:
      return sectionField();
    case Kind::name:
      return nameField();
    case Kind::dxccPrefix:
      return dxccPrefixField();
    case Kind::precedence:
      return precedenceField();
    case Kind::check:
      return checkField();
    case Kind::age:
      return ageField();
    case Kind::report:
    // A serial is generated for callers in generateField, but the operator has none to set, so it
    // joins the report and the call here.
    case Kind::serial:
    case Kind::callsign:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace voxtrel::contest_type
