// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace voxtrel::contest_type {

// The operator's own exchange values for one contest (zone, state, power, prefecture), by field key.
// Stored as {"values":{"cqZone":"25"}}.
class StationExchangeConfig {
 public:
  StationExchangeConfig() = default;
  explicit StationExchangeConfig(std::map<std::string, std::string> values) : _values(std::move(values)) {}

  // Keeps only text members of "values"; anything else, and text that is not a JSON object, reads as the
  // empty configuration.
  [[nodiscard]] static StationExchangeConfig decode(std::string_view text);
  [[nodiscard]] std::string encode() const;

  // A copy with the trimmed text stored under `key`, or without the key when the trimmed text is empty.
  [[nodiscard]] StationExchangeConfig withValue(const std::string& key, std::string_view text) const;
  [[nodiscard]] std::optional<std::string> value(const std::string& key) const;
  [[nodiscard]] const std::map<std::string, std::string>& values() const { return _values; }

  bool operator==(const StationExchangeConfig&) const = default;

 private:
  std::map<std::string, std::string> _values;
};

}  // namespace voxtrel::contest_type
