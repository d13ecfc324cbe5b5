// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/contest_type.h"

#include <algorithm>

#include "common/text_parsing.h"

namespace voxtrel::contest_type {
namespace {

// Sets up a contest for one station and answers what a run asks about its callers: how an exchange
// sounds, whether it carries a serial and whether the caller is heard. These answers start from
// the contest's definition, with the entity data telling which rule fits a callsign.
bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty value needs its own test, since allDigits is true for it. Names without a known clip
// are spelled.
SpokenExchangeItem spokenValue(ExchangeFieldKind kind, std::string_view value) {
  if (kind == ExchangeFieldKind::name && isKnownFirstName(value)) {
    return {.kind = SpokenExchangeItem::Kind::word, .text = std::string(value)};
  }
  const bool number = !value.empty() && allDigits(value);
  return {.text = number ? formatExchangeNumber(value, spokenWidth(kind)) : std::string(value)};
}

}  // namespace

// The definition and the entity data are held by reference and must outlive this object.
// `stationCallsign` is copied, not moved, because later members are still built from it.
ContestType::ContestType(const ContestDefinition& definition, const dxcc::DxccManager& dxccManager,
                         std::string stationCallsign, StationExchangeConfig config)
    : _definition(definition),
      _dxccManager(dxccManager),
      _stationCallsign(stationCallsign),
      _allowPattern(definition.exchangeInputPattern()),
      _exchangeManager(definition, dxccManager),
      _scoreCalculator(definition, dxccManager, stationCallsign),
      _builder(definition.myExchangePlan(dxccManager, stationCallsign), std::move(config), stationCallsign,
               dxccManager) {}

std::vector<SpokenExchangeItem> ContestType::spokenExchange(std::string_view text, std::string_view callsign) const {
  const auto values = splitWords(text);
  const auto* choice = _definition.exchangeOf(callsign, _dxccManager);
  std::vector<SpokenExchangeItem> spoken;
  // Counts the typed values used so far; report and callsign take none. With fields report,
  // serial, name and the text "12 BOB", serial takes "12" and name takes "BOB". Fields left
  // without a value are skipped.
  std::size_t next = 0;
  if (choice != nullptr) {
    for (const auto kind : choice->fields) {
      if (kind == ExchangeFieldKind::report) {
        spoken.push_back({.kind = SpokenExchangeItem::Kind::report});
      } else if (kind == ExchangeFieldKind::callsign) {
        spoken.push_back({.text = std::string(callsign)});
      } else if (next < values.size()) {
        spoken.push_back(spokenValue(kind, values[next++]));
      }
    }
  }
  // Whatever the fields do not account for is spelled as it stands.
  for (; next < values.size(); ++next) spoken.push_back({.text = std::string(values[next])});
  return spoken;
}

bool ContestType::callerSendsSerial(std::string_view callerCallsign) const {
  const ExchangeChoice* choice = _definition.exchangeOf(callerCallsign, _dxccManager);
  // False also for a caller the contest is not open to.
  return choice != nullptr && std::ranges::find(choice->fields, ExchangeFieldKind::serial) != choice->fields.end();
}

bool ContestType::isHeard(std::string_view callerCallsign) const {
  return _definition.mayWork(_stationCallsign, callerCallsign, _dxccManager);
}

}  // namespace voxtrel::contest_type
