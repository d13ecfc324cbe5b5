#include "contest_run/session/score_manager.h"

#include "contest_run/qso_duplicates.h"

namespace voxtrel::contest_run {

void ScoreManager::addQso(const std::vector<db::QsoTableData>& rows, const db::QsoTableData& added) {
  const contest_type::ScoreData next = _calculator.calculateScore(uniqueQsos(rows));
  const std::int64_t scoreGain = next.score - _rawScore.score;
  const std::int64_t multiplierGain = next.multipliers - _rawScore.multipliers;
  const auto judged = _calculator.calculateCorrectness(added);
  _rawScore = next;
  if (!isDuplicateQso(rows, added)) {
    if (dynamic_cast<const contest_type::Correct*>(judged.get()) != nullptr) {
      _verifiedScore.qsos += 1;
      _verifiedScore.multipliers += multiplierGain;
      _verifiedScore.score += scoreGain;
    } else if (dynamic_cast<const contest_type::Penalty*>(judged.get()) != nullptr) {
      // A busted call costs twice what it added. Counted from the verified score itself: the raw score
      // holds every earlier incorrect QSO, so starting from it could raise the verified score.
      _verifiedScore.score -= 2 * scoreGain;
    }
  }
  _rawScoreStream.add(_rawScore);
  _verifiedScoreStream.add(_verifiedScore);
}

}  // namespace voxtrel::contest_run
