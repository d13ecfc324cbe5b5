// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/station_exchange_config.h"

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/trim.h"

namespace voxtrel::contest_type {

StationExchangeConfig StationExchangeConfig::decode(std::string_view text) {
  std::map<std::string, std::string> values;
  const auto json = parseBoundedJson(text);
  // Text that does not parse arrives as a discarded value, which has to be ruled out before
  // members are looked up.
  if (json.is_discarded() || !json.is_object()) return StationExchangeConfig();
  const auto member = json.find("values");
  if (member == json.end() || !member->is_object()) return StationExchangeConfig();
  for (const auto& [key, value] : member->items()) {
    // A member of another type is dropped alone: {"values":{"cqZone":"25","power":100}} keeps the
    // zone.
    if (value.is_string()) values.emplace(key, value.get<std::string>());
  }
  return StationExchangeConfig(std::move(values));
}

std::string StationExchangeConfig::encode() const {
  // Starting from an object makes an empty configuration encode as {"values":{}} and not as null.
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : _values) values[key] = value;
  return nlohmann::json{{"values", values}}.dump();
}

StationExchangeConfig StationExchangeConfig::withValue(const std::string& key, std::string_view text) const {
  // Works on a copy, so this configuration stays as it was.
  auto values = _values;
  const auto trimmed = trim(text);
  if (trimmed.empty()) {
    values.erase(key);
  } else {
    values[key] = std::string(trimmed);
  }
  return StationExchangeConfig(std::move(values));
}

std::optional<std::string> StationExchangeConfig::value(const std::string& key) const {
  const auto found = _values.find(key);
  if (found == _values.end()) return std::nullopt;
  // The text comes back as stored. decode() does not trim, so resolveExchangeValue trims it again.
  return found->second;
}

}  // namespace voxtrel::contest_type
