/*
 * Answers a session's questions about CQ WPX by handing each to a part the object owns: the
 * builder writes and formats exchanges, the calculator scores, and the shared contest definition
 * supplies the input pattern.
 */
#pragma once

#include "contest_type/contest_type.h"
#include "contest_type/cq_wpx/cq_wpx_score_calculator.h"

namespace voxtrel::contest_type {

// CQ WPX: serial numbers both ways, prefix multipliers.
class CqWpxContestType final : public ContestType {
 public:
  CqWpxContestType(const dxcc::DxccManager& dxccManager, const std::string& stationCallsign,
                   StationExchangeConfig config);

  // The reference points into this object, so whoever holds it must let go before the contest type
  // is destroyed.
  [[nodiscard]] const ExchangeManager& exchangeManager() const override { return _exchangeManager; }
  [[nodiscard]] const ScoreCalculator& scoreCalculator() const override { return _scoreCalculator; }
  [[nodiscard]] std::string_view allowExchangeRegex() const override {
    return cqWpxDefinition().exchangeInputPattern();
  }
  [[nodiscard]] std::string buildMyExchange(int serialNumber) const override {
    return _builder.buildMyExchange(serialNumber);
  }
  [[nodiscard]] std::string formatExchangeForAudio(std::string_view text) const override {
    return _builder.formatExchangeForAudio(text);
  }

 private:
  CqWpxExchangeManager _exchangeManager;
  WpxScoreCalculator _scoreCalculator;
  StationExchangeBuilder _builder;
};

}  // namespace voxtrel::contest_type
