// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest_type/station_exchange_config.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_type {

// A kind of exchange value (exchange_field_kind.h).
enum class ExchangeFieldKind;

// One value of the operator's own exchange, as the settings panel edits it.
struct StationExchangeField {
  std::string key;
  std::string label;
  bool numeric = false;
  std::optional<std::int64_t> min;
  std::optional<std::int64_t> max;
  int padWidth = 0;
  std::optional<std::string> hint;
  // The value used when none is configured (a zone from the station callsign, say).
  std::function<std::optional<std::string>(const std::string& stationCallsign, const dxcc::DxccManager&)> defaultValue;
  // An extra check for non-numeric values.
  std::function<bool(std::string_view)> validator;
};

// The shape of the operator's own exchange in a contest.
struct MyExchangePlan {
  // What he sets, in the order he sends it.
  std::vector<StationExchangeField> exchangeFields;
  // Everything he sends, the serial number and what he sets at their places.
  std::vector<ExchangeFieldKind> kinds;
  int serialWidth = 3;
  // Why his station cannot take part at all, where it cannot.
  std::optional<std::string> closedMessage;

  // Whether he sends the QSO's serial number.
  [[nodiscard]] bool usesSerialNumber() const;
};

// The fields that exist.
[[nodiscard]] StationExchangeField cqZoneField();
[[nodiscard]] StationExchangeField ituZoneField();
// Checked as the state or province a station of his entity sends (a Hawaiian's HI).
[[nodiscard]] StationExchangeField stateProvinceField(std::int64_t stationDxccId);
[[nodiscard]] StationExchangeField powerField();
[[nodiscard]] StationExchangeField prefectureField(const std::string& stationCallsign);
[[nodiscard]] StationExchangeField mexicanStateField();
[[nodiscard]] StationExchangeField sectionField();
[[nodiscard]] StationExchangeField nameField();
[[nodiscard]] StationExchangeField dxccPrefixField();
[[nodiscard]] StationExchangeField precedenceField();
[[nodiscard]] StationExchangeField checkField();
[[nodiscard]] StationExchangeField ageField();

// Trimmed; leading zeros dropped (never the last character); left-padded with "0" to `width`.
// 007 → 7, 000 → 0, 5 with width 2 → 05, 1234 with width 3 → 1234.
[[nodiscard]] std::string formatExchangeNumber(std::string_view text, int width);

// The configured value (trimmed) when not empty, else the field's default, else absent.
[[nodiscard]] std::optional<std::string> resolveExchangeValue(const StationExchangeField& field,
                                                              const StationExchangeConfig& config,
                                                              const std::string& stationCallsign,
                                                              const dxcc::DxccManager& dxccManager);

// A problem of the operator's exchange: the label of the field at fault ("CQ Zone"; empty when the contest
// is closed to the station) and the message ("Please set CQ Zone").
struct StationExchangeProblem {
  std::string label;
  std::string message;

  bool operator==(const StationExchangeProblem&) const = default;
};
// Every problem of the operator's exchange, field by field; none when it can be sent.
[[nodiscard]] std::vector<StationExchangeProblem> stationExchangeProblems(const StationExchangeConfig& config,
                                                                          const dxcc::DxccManager& dxccManager,
                                                                          const MyExchangePlan& plan,
                                                                          const std::string& stationCallsign);

// Builds the exchange the operator sends.
class StationExchangeBuilder {
 public:
  StationExchangeBuilder(MyExchangePlan plan, StationExchangeConfig config, std::string stationCallsign,
                         const dxcc::DxccManager& dxccManager)
      : _plan(std::move(plan)),
        _config(std::move(config)),
        _stationCallsign(std::move(stationCallsign)),
        _dxccManager(dxccManager) {}

  // The serial number (padded to 3) and the configured values in the plan's order, joined by blanks.
  [[nodiscard]] std::string buildMyExchange(int serialNumber) const;

 private:
  MyExchangePlan _plan;
  StationExchangeConfig _config;
  std::string _stationCallsign;
  const dxcc::DxccManager& _dxccManager;
};

}  // namespace voxtrel::contest_type
