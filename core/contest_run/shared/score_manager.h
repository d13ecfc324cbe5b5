// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "contest_type/score_calculator.h"
#include "db/table_rows.h"
#include "async/broadcast.h"

namespace voxtrel::contest_run {

// A run's two scores: the raw (claimed) score over every distinct QSO as logged, and the verified score a
// log check gives, over the QSOs copied right. Both are posted after every logged QSO.
class ScoreManager {
 public:
  explicit ScoreManager(const contest_type::ScoreCalculator& calculator) : _calculator(calculator) {}

  // `rows`: every QSO row of the run, the one just logged among them.
  void addQso(const std::vector<db::QsoTableData>& rows);

  [[nodiscard]] const contest_type::ScoreData& rawScore() const { return _rawScore; }
  [[nodiscard]] const contest_type::ScoreData& verifiedScore() const { return _verifiedScore; }
  [[nodiscard]] async::Broadcast<contest_type::ScoreData>& rawScoreStream() { return _rawScoreStream; }
  [[nodiscard]] async::Broadcast<contest_type::ScoreData>& verifiedScoreStream() { return _verifiedScoreStream; }

 private:
  const contest_type::ScoreCalculator& _calculator;
  contest_type::ScoreData _rawScore;
  contest_type::ScoreData _verifiedScore;
  async::Broadcast<contest_type::ScoreData> _rawScoreStream;
  async::Broadcast<contest_type::ScoreData> _verifiedScoreStream;
};

}  // namespace voxtrel::contest_run
