#pragma once

#include <cstdint>
#include <memory>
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

class ContestDefinition;

// How a contest's log is scored and each QSO judged, by its definition's rules.
class ScoreCalculator {
 public:
  ScoreCalculator(const ContestDefinition& definition, const dxcc::DxccManager& dxccManager,
                  std::string stationCallsign)
      : _definition(definition), _dxccManager(dxccManager), _stationCallsign(std::move(stationCallsign)) {}

  [[nodiscard]] ScoreData calculateScore(const std::vector<db::QsoTableData>& qsos) const;
  [[nodiscard]] std::shared_ptr<const CorrectnessType> calculateCorrectness(const db::QsoTableData& qso) const;

 private:
  // The keys a QSO adds to the multipliers.
  void _addMultipliers(const db::QsoTableData& qso, std::unordered_set<std::string>& keys) const;

  const ContestDefinition& _definition;
  const dxcc::DxccManager& _dxccManager;
  std::string _stationCallsign;
};

}  // namespace voxtrel::contest_type
