// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/log_check.h"

#include <map>

#include "contest_type/qso_duplicates.h"
#include "training/character_confusions.h"

namespace voxtrel::training {
namespace {

// A call this close to the caller's is his, miscopied.
constexpr std::size_t kSlipsOfOneCall = 2;

// The first test that holds decides: a repeated QSO is a duplicate even if its call or exchange is
// wrong too, and a wrong call hides a wrong exchange.
QsoVerdict verdictOf(const std::vector<db::QsoTableData>& rows, const db::QsoTableData& row) {
  if (contest_type::isDuplicateQso(rows, row)) return QsoVerdict::duplicate;
  if (row.callsign != row.callsignCorrect) {
    const bool slip = miscopiedCharacters(row.callsignCorrect, row.callsign).size() <= kSlipsOfOneCall;
    return slip ? QsoVerdict::bustedCall : QsoVerdict::notInLog;
  }
  return row.exchange == row.exchangeCorrect ? QsoVerdict::correct : QsoVerdict::bustedExchange;
}

}  // namespace

std::string_view id(QsoVerdict verdict) {
  switch (verdict) {
    case QsoVerdict::correct:
      return "correct";
    case QsoVerdict::bustedCall:
      return "busted-call";
    case QsoVerdict::bustedExchange:
      return "busted-exchange";
    case QsoVerdict::duplicate:
      return "duplicate";
    case QsoVerdict::notInLog:
      return "not-in-log";
  }
  // Reached only for a value outside the enumerators; with no default in the switch, a compiler
  // can warn of a verdict not handled.
  return "correct";
}

std::optional<HardestRegion> hardestRegion(const std::vector<CheckedQso>& checked,
                                           const std::function<std::string(const std::string& call)>& regionOf) {
  // The map runs in name order and a region replaces the leader only when strictly harder, so the
  // first name wins a full tie.
  std::map<std::string, HardestRegion> regions;
  for (const auto& qso : checked) {
    if (qso.result == QsoVerdict::duplicate) continue;
    const std::string region = regionOf(qso.trueCall);
    // `try_emplace` leaves an existing tally alone, so its counts keep growing.
    auto& tally = regions.try_emplace(region, HardestRegion{.region = region}).first->second;
    ++tally.worked;
    if (qso.result != QsoVerdict::correct) ++tally.wrong;
  }
  std::optional<HardestRegion> hardest;
  for (const auto& [region, tally] : regions) {
    if (tally.wrong == 0) continue;
    // Shares are compared by cross-multiplying, without division: at 2 wrong each, 2 of 5 beats 2
    // of 8, since 2 * 8 = 16 is more than 2 * 5 = 10.
    const bool harder =
        !hardest || tally.wrong > hardest->wrong ||
        (tally.wrong == hardest->wrong && tally.wrong * hardest->worked > hardest->wrong * tally.worked);
    if (harder) hardest = tally;
  }
  return hardest;
}

std::vector<CheckedQso> checkLog(const std::vector<db::QsoTableData>& rows) {
  std::vector<CheckedQso> checked;
  for (const auto& row : rows) {
    checked.push_back({.call = row.callsign,
                       .trueCall = row.callsignCorrect,
                       .exchange = row.exchange,
                       .trueExchange = row.exchangeCorrect,
                       .result = verdictOf(rows, row),
                       .elapsedMs = row.utcInSeconds * 1000});
  }
  return checked;
}

}  // namespace voxtrel::training
