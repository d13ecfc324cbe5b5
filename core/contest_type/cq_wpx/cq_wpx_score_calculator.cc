/*
 * Scores a CQ WPX log and judges single QSOs. Duplicates are dropped first, so a repeated QSO adds
 * neither points nor a prefix.
 */
#include "contest_type/cq_wpx/cq_wpx_score_calculator.h"

#include <unordered_set>

#include "common/extract_prefix.h"
#include "contest_run/qso_duplicates.h"

namespace voxtrel::contest_type {

int WpxScoreCalculator::_obtainQsoBasePoint(const db::QsoTableData& qso) const {
  const std::string continent = _dxccManager.findCallSignContinent(qso.callsign);
  // An empty continent means the call was not placed, and it earns 1 point like a QSO within the
  // station's own continent.
  return !continent.empty() && continent != _stationContinent ? 3 : 1;
}

ScoreData WpxScoreCalculator::calculateScore(const std::vector<db::QsoTableData>& qsos) const {
  const auto unique = contest_run::uniqueQsos(qsos);
  std::unordered_set<std::string> prefixes;
  std::int64_t points = 0;
  for (const auto& qso : unique) {
    prefixes.insert(extractPrefix(qso.callsign));
    points += _obtainQsoBasePoint(qso);
  }
  const auto multipliers = static_cast<std::int64_t>(prefixes.size());
  // Three unique QSOs worth 3, 1 and 3 points with two distinct prefixes score 2 * 7 = 14.
  return ScoreData{static_cast<std::int64_t>(unique.size()), multipliers, multipliers * points};
}

std::shared_ptr<const CorrectnessType> WpxScoreCalculator::calculateCorrectness(const db::QsoTableData& qso) const {
  // The call is judged first, so a QSO wrong in both call and exchange takes the penalty.
  if (qso.callsign != qso.callsignCorrect) return std::make_shared<Penalty>(kBustedCallPenalty);
  if (qso.exchange != qso.exchangeCorrect) return std::make_shared<Incorrect>();
  return std::make_shared<Correct>();
}

}  // namespace voxtrel::contest_type
