#include "training/log_check.h"

#include "contest_run/qso_duplicates.h"
#include "training/character_confusions.h"

namespace voxtrel::training {
namespace {

// A call this close to the caller's is his, miscopied.
constexpr std::size_t kSlipsOfOneCall = 2;

QsoVerdict verdictOf(const std::vector<db::QsoTableData>& rows, const db::QsoTableData& row) {
  if (contest_run::isDuplicateQso(rows, row)) return QsoVerdict::duplicate;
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
  return "correct";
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
