#include "contest_type/station_exchange.h"

#include <algorithm>

#include "common/text_parsing.h"
#include "common/trim.h"
#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {
namespace {

std::optional<std::string> zoneText(const std::optional<std::int64_t>& zone) {
  return zone ? std::optional<std::string>(std::to_string(*zone)) : std::nullopt;
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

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

StationExchangeField stateProvinceField() {
  return StationExchangeField{.key = "stateProvince",
                              .label = "State/Province",
                              .hint = "Two-letter state or province code",
                              .validator = isValidArrlStateProvince};
}

StationExchangeField powerField() {
  return StationExchangeField{
      .key = "power", .label = "Power", .numeric = true, .min = 1, .max = 1500, .hint = "Transmitter output in watts"};
}

StationExchangeField prefectureField(const std::string& stationCallsign) {
  const auto prefectures = jidxPrefecturesFor(stationCallsign);
  return StationExchangeField{.key = "prefecture",
                              .label = "Prefecture",
                              .numeric = true,
                              .min = prefectures.front(),
                              .max = prefectures.back(),
                              .padWidth = 2,
                              .hint = "Prefecture number for your call area"};
}

std::string formatExchangeNumber(std::string_view text, int width) {
  std::string_view trimmed = trim(text);
  while (trimmed.size() > 1 && trimmed.front() == '0') trimmed.remove_prefix(1);
  std::string formatted(trimmed);
  if (width > 0 && !formatted.empty() && static_cast<int>(formatted.size()) < width) {
    formatted.insert(0, static_cast<std::size_t>(width) - formatted.size(), '0');
  }
  return formatted;
}

std::optional<std::string> resolveExchangeValue(const StationExchangeField& field, const StationExchangeConfig& config,
                                                const std::string& stationCallsign,
                                                const dxcc::DxccManager& dxccManager) {
  if (const auto configured = config.value(field.key)) {
    const auto trimmed = trim(*configured);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  if (field.defaultValue) return field.defaultValue(stationCallsign, dxccManager);
  return std::nullopt;
}

std::optional<std::string> validateStationExchange(const StationExchangeConfig& config,
                                                   const dxcc::DxccManager& dxccManager, const MyExchangePlan& plan,
                                                   const std::string& stationCallsign) {
  if (plan.usesSerialNumber) return std::nullopt;
  for (const auto& field : plan.exchangeFields) {
    const auto value = resolveExchangeValue(field, config, stationCallsign, dxccManager);
    if (!value || value->empty()) return "Please set " + field.label;
    if (field.numeric) {
      const auto number = parseInteger(*value);
      if (!number) return "Please enter a valid " + field.label;
      if ((field.min && *number < *field.min) || (field.max && *number > *field.max)) {
        return field.label + " must be between " + (field.min ? std::to_string(*field.min) : std::string()) + " and " +
               (field.max ? std::to_string(*field.max) : std::string());
      }
    } else if (field.validator && !field.validator(*value)) {
      return "Please enter a valid " + field.label;
    }
  }
  return std::nullopt;
}

std::string StationExchangeBuilder::buildMyExchange(int serialNumber) const {
  if (_plan.usesSerialNumber) return formatExchangeNumber(std::to_string(serialNumber), _plan.serialWidth);
  std::string exchange;
  for (const auto& field : _plan.exchangeFields) {
    auto value = resolveExchangeValue(field, _config, _stationCallsign, _dxccManager);
    if (!value || value->empty()) continue;
    if (!exchange.empty()) exchange += ' ';
    exchange += field.numeric ? formatExchangeNumber(*value, field.padWidth) : *value;
  }
  return exchange;
}

std::string StationExchangeBuilder::formatExchangeForAudio(std::string_view text) const {
  const auto trimmed = trim(text);
  if (trimmed.empty() || !allDigits(trimmed)) return std::string(trimmed);
  return formatExchangeNumber(trimmed, _audioPadWidth);
}

}  // namespace voxtrel::contest_type
