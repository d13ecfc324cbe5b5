// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/station_exchange.h"

#include <algorithm>

#include "common/text_parsing.h"
#include "common/trim.h"
#include "contest_type/exchange_field_kind.h"
#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {
namespace {

// Defaults must have the same text form as configured values, since both later go through the same
// parsing and padding. An unknown zone stays absent and is then reported as a value to set.
std::optional<std::string> zoneText(const std::optional<std::int64_t>& zone) {
  return zone ? std::optional<std::string>(std::to_string(*zone)) : std::nullopt;
}

}  // namespace

// The callsign's zone serves until the operator configures his own, and either one must pass the
// range check. Zone 5 is sent as "05".
StationExchangeField cqZoneField() {
  return StationExchangeField{.key = "cqZone",
                              .label = "CQ Zone",
                              .numeric = true,
                              .min = 1,
                              .max = 40,
                              .padWidth = 2,
                              .defaultValue = [](const std::string& callsign, const dxcc::DxccManager& dxcc) {
                                return zoneText(dxcc.findCallsignCqZone(callsign));
                              }};
}

StationExchangeField ituZoneField() {
  return StationExchangeField{.key = "ituZone",
                              .label = "ITU Zone",
                              .numeric = true,
                              .min = 1,
                              .max = 90,
                              .padWidth = 2,
                              .defaultValue = [](const std::string& callsign, const dxcc::DxccManager& dxcc) {
                                return zoneText(dxcc.findCallsignItuZone(callsign));
                              }};
}

// The validator holds its own copy of the entity number, so it stays usable after this call
// returns. There is no default: a blank value is reported as missing.
StationExchangeField stateProvinceField(std::int64_t stationDxccId) {
  return StationExchangeField{
      .key = "stateProvince",
      .label = "State/Province",
      .hint = "Two-letter state or province code",
      .validator = [stationDxccId](std::string_view text) { return isStateProvinceOf(text, stationDxccId); }};
}

// Without a pad width the number is sent as short as it can be: "0100" becomes "100".
StationExchangeField powerField() {
  return StationExchangeField{
      .key = "power", .label = "Power", .numeric = true, .min = 1, .max = 1500, .hint = "Transmitter output in watts"};
}

StationExchangeField prefectureField(const std::string& stationCallsign) {
  // The numbers come in ascending order, so the first and last are the bounds. The list must not
  // be empty, as front() and back() need an element.
  const auto prefectures = jidxPrefecturesFor(stationCallsign);
  return StationExchangeField{.key = "prefecture",
                              .label = "Prefecture",
                              .numeric = true,
                              .min = prefectures.front(),
                              .max = prefectures.back(),
                              .padWidth = 2,
                              .hint = "Prefecture number for your call area"};
}

StationExchangeField mexicanStateField() {
  return StationExchangeField{.key = "mexicanState",
                              .label = "Mexican State",
                              .hint = "Three-letter state code (JAL, CMX, …)",
                              .validator = isValidMexicanState};
}

StationExchangeField sectionField() {
  return StationExchangeField{
      .key = "section", .label = "Section", .hint = "ARRL or RAC section (CT, ONE, …)", .validator = isValidSection};
}

StationExchangeField nameField() {
  return StationExchangeField{.key = "name", .label = "Name", .hint = "Your first name", .validator = isValidName};
}

StationExchangeField dxccPrefixField() {
  return StationExchangeField{.key = "dxccPrefix",
                              .label = "DXCC Prefix",
                              .hint = "The prefix of your DXCC entity",
                              .defaultValue = [](const std::string& callsign, const dxcc::DxccManager& dxcc) {
                                auto prefix = dxcc.findCallsignPrimaryPrefix(callsign);
                                // An empty prefix becomes an absent value, so the field counts as
                                // not set.
                                return prefix.empty() ? std::nullopt : std::optional<std::string>(std::move(prefix));
                              }};
}

StationExchangeField precedenceField() {
  return StationExchangeField{
      .key = "precedence", .label = "Precedence", .hint = "Q, A, B, U, M or S", .validator = isValidPrecedence};
}

// The lower bound is 0 because 2000 gives 00. Whether 5 or 05 is configured, "05" is sent.
StationExchangeField checkField() {
  return StationExchangeField{.key = "check",
                              .label = "Check",
                              .numeric = true,
                              .min = 0,
                              .max = 99,
                              .padWidth = 2,
                              .hint = "Last two digits of the year first licensed"};
}

StationExchangeField ageField() {
  return StationExchangeField{.key = "age", .label = "Age", .numeric = true, .min = 1, .max = 120};
}

// The search goes through `kinds` because the serial number is not a value the operator sets and
// so has no entry of its own in `exchangeFields`.
bool MyExchangePlan::usesSerialNumber() const {
  return std::find(kinds.begin(), kinds.end(), ExchangeFieldKind::serial) != kinds.end();
}

std::string formatExchangeNumber(std::string_view text, int width) {
  std::string_view trimmed = trim(text);
  while (trimmed.size() > 1 && trimmed.front() == '0') trimmed.remove_prefix(1);
  std::string formatted(trimmed);
  // Empty text stays empty: padding it would turn a missing value into a number such as "000".
  // Width 0 means no padding.
  if (width > 0 && !formatted.empty() && static_cast<int>(formatted.size()) < width) {
    formatted.insert(0, static_cast<std::size_t>(width) - formatted.size(), '0');
  }
  return formatted;
}

std::optional<std::string> resolveExchangeValue(const StationExchangeField& field, const StationExchangeConfig& config,
                                                const std::string& stationCallsign,
                                                const dxcc::DxccManager& dxccManager) {
  // A configured value of nothing but blanks falls through to the default, as if it had not been
  // set.
  if (const auto configured = config.value(field.key)) {
    const auto trimmed = trim(*configured);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  // The test is needed because calling an empty std::function throws.
  if (field.defaultValue) return field.defaultValue(stationCallsign, dxccManager);
  return std::nullopt;
}

std::vector<StationExchangeProblem> stationExchangeProblems(const StationExchangeConfig& config,
                                                            const dxcc::DxccManager& dxccManager,
                                                            const MyExchangePlan& plan,
                                                            const std::string& stationCallsign) {
  // A closed contest gives this one problem with an empty label; the fields are not looked at,
  // since no value could open it.
  if (plan.closedMessage) return {{.label = "", .message = *plan.closedMessage}};
  std::vector<StationExchangeProblem> problems;
  for (const auto& field : plan.exchangeFields) {
    // Adds a problem under the current field's label. The branches below exclude one another, so a
    // field reports one problem at most.
    const auto problem = [&](std::string message) { problems.push_back({field.label, std::move(message)}); };
    const auto value = resolveExchangeValue(field, config, stationCallsign, dxccManager);
    if (!value || value->empty()) {
      problem("Please set " + field.label);
    } else if (field.numeric) {
      // Numbers are checked as configured, before any padding, so "5" and "05" are the same zone.
      const auto number = parseInteger(*value);
      if (!number) {
        problem("Please enter a valid " + field.label);
      } else if ((field.min && *number < *field.min) || (field.max && *number > *field.max)) {
        problem(field.label + " must be between " + (field.min ? std::to_string(*field.min) : std::string()) + " and " +
                (field.max ? std::to_string(*field.max) : std::string()));
      }
    } else if (field.validator && !field.validator(*value)) {
      problem("Please enter a valid " + field.label);
    }
  }
  return problems;
}

// Walks two lists at once: `kinds` gives the order of sending, while `field` moves on just for
// typed kinds other than the serial number. The plan must therefore list its fields in the order
// of those kinds. Serial number 7, a name and a state at the default width give "007 BOB TX".
std::string StationExchangeBuilder::buildMyExchange(int serialNumber) const {
  std::string exchange;
  auto field = _plan.exchangeFields.begin();
  for (const auto kind : _plan.kinds) {
    std::optional<std::string> value;
    if (kind == ExchangeFieldKind::serial) {
      value = formatExchangeNumber(std::to_string(serialNumber), _plan.serialWidth);
    } else if (isTyped(kind) && field != _plan.exchangeFields.end()) {
      // Every typed value but the serial number is one the operator sets, in this order.
      const auto& set = *field++;
      // `field` has already moved on, so a value that turns out missing does not shift the later
      // ones to the wrong kind.
      value = resolveExchangeValue(set, _config, _stationCallsign, _dxccManager);
      // Text values skip this step, which would strip their leading zeros and pad them.
      if (value && set.numeric) value = formatExchangeNumber(*value, set.padWidth);
    }
    // A missing value is left out together with its blank, so the exchange has no doubled or
    // trailing separator.
    if (!value || value->empty()) continue;
    if (!exchange.empty()) exchange += ' ';
    exchange += *value;
  }
  return exchange;
}

}  // namespace voxtrel::contest_type
