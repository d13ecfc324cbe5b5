// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/score_manager.h"

namespace voxtrel::contest_run {

void ScoreManager::addQso(const std::vector<db::QsoTableData>& rows) {
  // Both computed afresh from the whole log, so that the verified score is always what a log check of
  // the same QSOs gives, whatever order the busted and the right ones came in.
  _rawScore = _calculator.calculateScore(rows);
  _verifiedScore = _calculator.calculateCheckedScore(rows);
  _rawScoreStream.add(_rawScore);
  _verifiedScoreStream.add(_verifiedScore);
}

}  // namespace voxtrel::contest_run
