#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contest_type/contest_definition.h"
#include "contest_type/exchange_manager.h"
#include "contest_type/score_calculator.h"
#include "contest_type/station_exchange.h"

namespace voxtrel::contest_type {

// Everything a running session needs of its contest, fixed when the run starts: later changes to the
// settings do not reach a running contest.
class ContestType {
 public:
  virtual ~ContestType() = default;

  [[nodiscard]] virtual const ExchangeManager& exchangeManager() const = 0;
  [[nodiscard]] virtual const ScoreCalculator& scoreCalculator() const = 0;
  // The one-character pattern the exchange input applies to each typed character.
  [[nodiscard]] virtual std::string_view allowExchangeRegex() const = 0;
  [[nodiscard]] virtual std::string buildMyExchange(int serialNumber) const = 0;
  [[nodiscard]] virtual std::string formatExchangeForAudio(std::string_view text) const = 0;
};

// A numeric contest: its generator, points and plan, with the shared manager, calculator and builder.
class NumericContestType final : public ContestType {
 public:
  struct Parameters {
    std::string allowPattern;
    int audioPadWidth = 0;
    MyExchangePlan plan;
    PointsFunction points;
    ExchangeGenerator generator;
  };

  NumericContestType(Parameters parameters, const dxcc::DxccManager& dxccManager, const std::string& stationCallsign,
                     StationExchangeConfig config);

  [[nodiscard]] const ExchangeManager& exchangeManager() const override { return _exchangeManager; }
  [[nodiscard]] const ScoreCalculator& scoreCalculator() const override { return _scoreCalculator; }
  [[nodiscard]] std::string_view allowExchangeRegex() const override { return _allowPattern; }
  [[nodiscard]] std::string buildMyExchange(int serialNumber) const override {
    return _builder.buildMyExchange(serialNumber);
  }
  [[nodiscard]] std::string formatExchangeForAudio(std::string_view text) const override {
    return _builder.formatExchangeForAudio(text);
  }

 private:
  std::string _allowPattern;
  NumericExchangeManager _exchangeManager;
  NumericScoreCalculator _scoreCalculator;
  StationExchangeBuilder _builder;
};

}  // namespace voxtrel::contest_type
