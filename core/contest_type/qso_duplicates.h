// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "db/table_rows.h"

// The duplicate rule every contest scores by, and the run's records and screens count by.
namespace voxtrel::contest_type {

// Two logged QSOs are duplicates when they share the run and the normalised callsign.
[[nodiscard]] std::string qsoDuplicateKey(const db::QsoTableData& qso);
// Whether an earlier row (smaller id) of `rows` has the same key as `qso`.
[[nodiscard]] bool isDuplicateQso(const std::vector<db::QsoTableData>& rows, const db::QsoTableData& qso);
// The rows in ascending id order, keeping the first row of each key.
[[nodiscard]] std::vector<db::QsoTableData> uniqueQsos(std::vector<db::QsoTableData> rows);

}  // namespace voxtrel::contest_type
