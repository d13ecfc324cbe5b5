// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/qso_duplicates.h"

#include <algorithm>
#include <unordered_set>

#include "common/normalize_callsign.h"

namespace voxtrel::contest_type {

// Finds repeated QSOs by comparing the key built here, either for one row (isDuplicateQso) or for
// a whole list (uniqueQsos). The NUL keeps the two parts apart: run "1" with "2AB" must not equal
// run "12" with "AB". The smallest id counts as the original.
std::string qsoDuplicateKey(const db::QsoTableData& qso) {
  std::string key = qso.runId;
  key += '\0';
  key += normalizeCallsign(qso.callsign);
  return key;
}

bool isDuplicateQso(const std::vector<db::QsoTableData>& rows, const db::QsoTableData& qso) {
  const std::string key = qsoDuplicateKey(qso);
  // The strict comparison keeps a QSO that is itself in the rows from being its own duplicate.
  return std::any_of(rows.begin(), rows.end(),
                     [&](const db::QsoTableData& row) { return row.id < qso.id && qsoDuplicateKey(row) == key; });
}

std::vector<db::QsoTableData> uniqueQsos(std::vector<db::QsoTableData> rows) {
  // Sorting first lets the set below meet the smallest id of each key first.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  std::unordered_set<std::string> seen;
  std::vector<db::QsoTableData> unique;
  for (auto& row : rows) {
    // The key is built before the row is moved from.
    if (seen.insert(qsoDuplicateKey(row)).second) unique.push_back(std::move(row));
  }
  return unique;
}

}  // namespace voxtrel::contest_type
