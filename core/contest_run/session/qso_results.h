#pragma once

#include <string>
#include <vector>

#include "db/table_rows.h"

namespace voxtrel::contest_run {

// One logged value and whether it equals the true one.
struct QsoResultField {
  std::string text;
  bool correct = true;

  bool operator==(const QsoResultField&) const = default;
};

// A logged QSO as the log table shows it.
struct QsoResult {
  QsoResultField call;
  QsoResultField exchange;
  std::string time;
  // "DUPE", the true call, the true exchange: each when it applies, joined by spaces.
  std::string corrections;
  std::string rst = "59";

  bool operator==(const QsoResult&) const = default;
};

// The display records of `rows`, in the same order.
[[nodiscard]] std::vector<QsoResult> qsoResultsFromRecords(const std::vector<db::QsoTableData>& rows);

}  // namespace voxtrel::contest_run
