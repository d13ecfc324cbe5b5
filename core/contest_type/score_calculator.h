// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/table_rows.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_type {

// The score of a log: QSOs counted, multipliers, points.
struct ScoreData {
  std::int64_t qsos = 0;
  std::int64_t multipliers = 0;
  std::int64_t score = 0;

  bool operator==(const ScoreData&) const = default;
};

class ContestDefinition;

// How a contest's log is scored and each QSO judged, by its definition's rules.
class ScoreCalculator {
 public:
  ScoreCalculator(const ContestDefinition& definition, const dxcc::DxccManager& dxccManager,
                  std::string stationCallsign)
      : _definition(definition), _dxccManager(dxccManager), _stationCallsign(std::move(stationCallsign)) {}

  // The claimed score: every distinct QSO as logged that the rules allow.
  [[nodiscard]] ScoreData calculateScore(const std::vector<db::QsoTableData>& qsos) const;
  // The score a log checker gives: only the QSOs copied right count, and where the contest penalises a
  // busted call, each costs its penalty times the points it would have earned.
  [[nodiscard]] ScoreData calculateCheckedScore(const std::vector<db::QsoTableData>& qsos) const;

 private:
  // The distinct QSOs, in log order, that the rules let the station make.
  [[nodiscard]] std::vector<db::QsoTableData> _countedQsos(const std::vector<db::QsoTableData>& qsos) const;
  [[nodiscard]] ScoreData _scoreOf(const std::vector<db::QsoTableData>& counted, std::int64_t penaltyPoints) const;
  // The keys a QSO adds to the multipliers.
  void _addMultipliers(const db::QsoTableData& qso, std::unordered_set<std::string>& keys) const;

  const ContestDefinition& _definition;
  const dxcc::DxccManager& _dxccManager;
  std::string _stationCallsign;
};

}  // namespace voxtrel::contest_type
