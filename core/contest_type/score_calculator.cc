#include "contest_type/score_calculator.h"

#include <unordered_set>

#include "contest_run/qso_duplicates.h"

namespace voxtrel::contest_type {

ScoreData NumericScoreCalculator::calculateScore(const std::vector<db::QsoTableData>& qsos) const {
  const auto unique = contest_run::uniqueQsos(qsos);
  std::int64_t points = 0;
  std::unordered_set<std::string> multipliers;
  for (const auto& qso : unique) {
    points += _points(qso, _dxccManager, _stationCallsign);
    multipliers.insert("dxcc-" + std::to_string(_dxccManager.findCallsignDxccId(qso.callsign)));
    multipliers.insert("exchange-" + qso.exchangeCorrect);
  }
  const auto count = static_cast<std::int64_t>(multipliers.size());
  return ScoreData{static_cast<std::int64_t>(unique.size()), count, count * points};
}

std::shared_ptr<const CorrectnessType> NumericScoreCalculator::calculateCorrectness(const db::QsoTableData& qso) const {
  if (qso.callsign == qso.callsignCorrect && qso.exchange == qso.exchangeCorrect) return std::make_shared<Correct>();
  return std::make_shared<Incorrect>();
}

}  // namespace voxtrel::contest_type
