#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// How one logged QSO is judged against what the caller really sent.
struct CorrectnessType {
  virtual ~CorrectnessType() = default;
};
struct Correct final : CorrectnessType {};
struct Incorrect final : CorrectnessType {};
struct Penalty final : CorrectnessType {
  explicit Penalty(int points) : amount(points) {}
  const int amount;
};

class ScoreCalculator {
 public:
  virtual ~ScoreCalculator() = default;
  [[nodiscard]] virtual ScoreData calculateScore(const std::vector<db::QsoTableData>& qsos) const = 0;
  [[nodiscard]] virtual std::shared_ptr<const CorrectnessType> calculateCorrectness(
      const db::QsoTableData& qso) const = 0;
};

// The points a QSO earns in a numeric contest (a definition's `pointsFor`).
using PointsFunction = std::function<int(const db::QsoTableData& qso, const dxcc::DxccManager& dxccManager,
                                         const std::string& stationCallsign)>;

// The four numeric-exchange contests: entity and exchange multipliers, the contest's points.
class NumericScoreCalculator final : public ScoreCalculator {
 public:
  NumericScoreCalculator(std::string stationCallsign, const dxcc::DxccManager& dxccManager, PointsFunction points)
      : _stationCallsign(std::move(stationCallsign)), _dxccManager(dxccManager), _points(std::move(points)) {}

  [[nodiscard]] ScoreData calculateScore(const std::vector<db::QsoTableData>& qsos) const override;
  [[nodiscard]] std::shared_ptr<const CorrectnessType> calculateCorrectness(const db::QsoTableData& qso) const override;

 private:
  std::string _stationCallsign;
  const dxcc::DxccManager& _dxccManager;
  PointsFunction _points;
};

}  // namespace voxtrel::contest_type
