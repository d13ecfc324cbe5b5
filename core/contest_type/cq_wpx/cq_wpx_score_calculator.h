#pragma once

#include <string>

#include "contest_type/score_calculator.h"

namespace voxtrel::contest_type {

// CQ WPX: one multiplier per distinct prefix; 3 points for a QSO with another continent, else 1.
// A busted callsign costs a penalty.
class WpxScoreCalculator final : public ScoreCalculator {
 public:
  static constexpr int kBustedCallPenalty = 2;

  WpxScoreCalculator(const dxcc::DxccManager& dxccManager, std::string stationContinent)
      : _dxccManager(dxccManager), _stationContinent(std::move(stationContinent)) {}

  [[nodiscard]] ScoreData calculateScore(const std::vector<db::QsoTableData>& qsos) const override;
  [[nodiscard]] std::shared_ptr<const CorrectnessType> calculateCorrectness(const db::QsoTableData& qso) const override;

 private:
  [[nodiscard]] int _obtainQsoBasePoint(const db::QsoTableData& qso) const;

  const dxcc::DxccManager& _dxccManager;
  std::string _stationContinent;
};

}  // namespace voxtrel::contest_type
