// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/score_calculator.h"

#include "common/extract_prefix.h"
#include "common/text_parsing.h"
#include "contest_type/qso_duplicates.h"
#include "contest_type/contest_definition.h"

namespace voxtrel::contest_type {
namespace {

// The value of one field in an exchange sent with these fields; absent when the sender has no such field.
std::optional<std::string_view> fieldValue(const ExchangeChoice& choice, ExchangeFieldKind field,
                                           std::string_view exchange) {
  // Words and kinds advance in step: `at` grows just for typed kinds, so an untyped kind in the
  // choice uses up no word. With two typed kinds and the exchange "BOB TX", asking for the second
  // skips one kind, stops at `at` = 1 and gets "TX".
  const auto values = splitWords(exchange);
  std::size_t at = 0;
  for (const auto kind : choice.fields) {
    if (!isTyped(kind)) continue;
    // An exchange with fewer words than its kinds gives an absent value here instead of an index
    // past the end.
    if (kind == field) return at < values.size() ? std::optional(values[at]) : std::nullopt;
    ++at;
  }
  return std::nullopt;
}

}  // namespace

// A repeated key collapses in the set, so two QSOs with entity 291 add "dxcc-291" once. The text
// before the hyphen keeps equal values of different rule kinds apart.
void ScoreCalculator::_addMultipliers(const db::QsoTableData& qso, std::unordered_set<std::string>& keys) const {
  for (const auto& rule : _definition.rules().multipliers) {
    // Both conditions test the operator's own station, not the one worked. A rule with neither
    // applies to every operator.
    if (rule.stationIn && !isInGroup(*rule.stationIn, _stationCallsign, _dxccManager)) continue;
    if (rule.stationNotIn && isInGroup(*rule.stationNotIn, _stationCallsign, _dxccManager)) continue;
    switch (rule.kind) {
      case MultiplierRule::Kind::prefix:
        keys.insert("prefix-" + extractPrefix(qso.callsign));
        break;
      case MultiplierRule::Kind::dxcc: {
        const auto entity = _dxccManager.findCallsignDxccId(qso.callsign);
        // One matching group is enough to exclude the entity. The continent goes along because the
        // northAmerica group is decided by it.
        const bool excepted = std::any_of(rule.except.begin(), rule.except.end(), [&](StationGroup group) {
          return isInGroup(group, entity, _dxccManager.findCallSignContinent(qso.callsign));
        });
        if (!excepted) keys.insert("dxcc-" + std::to_string(entity));
        break;
      }
      case MultiplierRule::Kind::exchange:
        // The whole exchange is one key, so two exchanges that differ in a single word are two
        // multipliers.
        keys.insert("exchange-" + qso.exchangeCorrect);
        break;
      case MultiplierRule::Kind::field: {
        // The caller's true call tells which fields his true exchange holds.
        const auto* choice = _definition.exchangeOf(qso.callsignCorrect, _dxccManager);
        // This leaves the switch, not the loop, so the remaining rules still see the QSO.
        if (choice == nullptr) break;
        if (const auto value = fieldValue(*choice, rule.field, qso.exchangeCorrect)) {
          keys.insert(std::string(nameOf(rule.field)) + "-" + std::string(*value));
        }
        break;
      }
    }
  }
}

ScoreData ScoreCalculator::_scoreOf(const std::vector<db::QsoTableData>& counted, std::int64_t penaltyPoints) const {
  std::int64_t points = 0;
  std::unordered_set<std::string> multipliers;
  for (const auto& qso : counted) {
    points += _definition.pointsFor(qso, _dxccManager, _stationCallsign);
    _addMultipliers(qso, multipliers);
  }
  const auto count = static_cast<std::int64_t>(multipliers.size());
  const auto qsoCount = static_cast<std::int64_t>(counted.size());
  const bool byQsos = _definition.rules().score == ScoreFormula::qsosTimesMultipliers;
  // Penalty points come off before the multiplication, so each costs as much as there are
  // multipliers: by points, 20 points, 6 penalty points and 5 multipliers give 5 * (20 - 6) = 70.
  // Without a multiplier the score is 0.
  return ScoreData{qsoCount, count, count * ((byQsos ? qsoCount : points) - penaltyPoints)};
}

std::vector<db::QsoTableData> ScoreCalculator::_countedQsos(const std::vector<db::QsoTableData>& qsos) const {
  // A QSO the rules do not allow (two stations of the same side) stays in the log but counts for nothing.
  std::vector<db::QsoTableData> counted;
  for (auto& qso : uniqueQsos(qsos)) {
    if (_definition.mayWork(_stationCallsign, qso.callsign, _dxccManager)) counted.push_back(std::move(qso));
  }
  return counted;
}

ScoreData ScoreCalculator::calculateScore(const std::vector<db::QsoTableData>& qsos) const {
  return _scoreOf(_countedQsos(qsos), 0);
}

ScoreData ScoreCalculator::calculateCheckedScore(const std::vector<db::QsoTableData>& qsos) const {
  std::vector<db::QsoTableData> correct;
  std::int64_t penaltyPoints = 0;
  const auto penalty = _definition.rules().bustedCallPenalty;
  // The list is a temporary of this loop, so its QSOs can be moved out without touching the
  // caller's log.
  for (auto& qso : _countedQsos(qsos)) {
    if (qso.callsign == qso.callsignCorrect && qso.exchange == qso.exchangeCorrect) {
      // A right call with a wrong exchange reaches neither branch: it earns nothing and costs
      // nothing more.
      correct.push_back(std::move(qso));
    } else if (penalty && qso.callsign != qso.callsignCorrect) {
      // A busted call is already missing from `correct`; this comes on top. With a penalty of 2, a
      // QSO worth 3 points adds 6.
      penaltyPoints += *penalty * _definition.pointsFor(qso, _dxccManager, _stationCallsign);
    }
  }
  return _scoreOf(correct, penaltyPoints);
}

}  // namespace voxtrel::contest_type
