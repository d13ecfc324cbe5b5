// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contest_type/contest_definition.h"
#include "contest_type/exchange_manager.h"
#include "contest_type/score_calculator.h"
#include "contest_type/station_exchange.h"

namespace voxtrel::contest_type {

// A piece of an exchange as it is heard: the signal report (a phrase the speech picks for the moment), a
// text spelled character by character, or a word with a clip of its own (a first name).
struct SpokenExchangeItem {
  enum class Kind { report, spelled, word };
  Kind kind = Kind::spelled;
  std::string text;

  bool operator==(const SpokenExchangeItem&) const = default;
};

// Everything a running session needs of its contest, fixed when the run starts: later changes to the
// settings do not reach a running contest.
class ContestType {
 public:
  ContestType(const ContestDefinition& definition, const dxcc::DxccManager& dxccManager, std::string stationCallsign,
              StationExchangeConfig config);

  [[nodiscard]] const ContestDefinition& definition() const { return _definition; }
  [[nodiscard]] const ExchangeManager& exchangeManager() const { return _exchangeManager; }
  [[nodiscard]] const ScoreCalculator& scoreCalculator() const { return _scoreCalculator; }
  // The one-character pattern the exchange input applies to each typed character.
  [[nodiscard]] std::string_view allowExchangeRegex() const { return _allowPattern; }
  // Whether the exchange is typed as several values parted by blanks.
  [[nodiscard]] bool hasSeveralExchangeValues() const { return _definition.hasSeveralTypedValues(); }
  // The serial number (padded to 3) and the configured values, joined by blanks.
  [[nodiscard]] std::string buildMyExchange(int serialNumber) const { return _builder.buildMyExchange(serialNumber); }
  // How the exchange `text` sent by the station `callsign` is heard, in order: numbers padded to their
  // spoken width ("05"), a name as a word, the report and the call where the contest sends them.
  [[nodiscard]] std::vector<SpokenExchangeItem> spokenExchange(std::string_view text, std::string_view callsign) const;
  // Whether the operator's exchange carries his QSO's serial number.
  [[nodiscard]] bool sendsMySerial() const { return buildMyExchange(1) != buildMyExchange(2); }
  // Whether the exchange this caller sends carries a serial number.
  [[nodiscard]] bool callerSendsSerial(std::string_view callerCallsign) const;
  // Whether this caller may call the operator in this contest.
  [[nodiscard]] bool isHeard(std::string_view callerCallsign) const;

 private:
  const ContestDefinition& _definition;
  const dxcc::DxccManager& _dxccManager;
  std::string _stationCallsign;
  std::string _allowPattern;
  ExchangeManager _exchangeManager;
  ScoreCalculator _scoreCalculator;
  StationExchangeBuilder _builder;
};

}  // namespace voxtrel::contest_type
