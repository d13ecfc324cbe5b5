// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/views/qso_results.h"

#include <chrono>
#include <set>

#include "contest_type/qso_duplicates.h"

namespace voxtrel::app {

// Builds one display record per row, comparing each logged value with its true one. The ids of the
// rows that count as unique are gathered first, so a row whose id is not among them is marked as a
// duplicate.
std::vector<QsoResult> qsoResultsFromRecords(const std::vector<db::QsoTableData>& rows, const QsoLogContext& context) {
  // Whole seconds only: a start at 12:00:00.9 and a QSO at second 5 give 12:00:05.
  const auto runStart = std::chrono::floor<std::chrono::seconds>(context.runStartedAt);
  std::set<std::int64_t> unique;
  for (const auto& row : contest_type::uniqueQsos(rows)) unique.insert(row.id);
  std::vector<QsoResult> results;
  results.reserve(rows.size());
  for (const auto& row : rows) {
    QsoResult result{.call = {row.callsign, row.callsign == row.callsignCorrect},
                     .exchange = {row.exchange, row.exchange == row.exchangeCorrect},
                     // "YYYY-MM-DDTHH:MM:SS.000Z": the time of day.
                     .time = formatUtcTimestamp(runStart + std::chrono::seconds(row.utcInSeconds)).substr(11, 8),
                     .rst = context.sendsReport ? "59" : ""};
    std::vector<std::string> corrections;
    if (!unique.contains(row.id)) corrections.emplace_back("DUPE");
    if (!result.call.correct) corrections.push_back(row.callsignCorrect);
    if (!result.exchange.correct) corrections.push_back(row.exchangeCorrect);
    // A duplicate with a wrong call and a right exchange reads "DUPE K1ABC" when the true call is
    // K1ABC.
    for (const auto& item : corrections) result.corrections += (result.corrections.empty() ? "" : " ") + item;
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace voxtrel::app
