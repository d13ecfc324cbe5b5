// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "common/time_format.h"
#include "db/table_rows.h"

namespace voxtrel::app {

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
  // Empty in contests without a signal report.
  std::string rst = "59";

  bool operator==(const QsoResult&) const = default;
};

// What the log shows of every QSO of a run: the UTC time is the run's start plus the QSO's second, as the
// exports give it; the report only where the contest has one.
struct QsoLogContext {
  UtcTime runStartedAt;
  bool sendsReport = true;
};

// The display records of `rows`, in the same order.
[[nodiscard]] std::vector<QsoResult> qsoResultsFromRecords(const std::vector<db::QsoTableData>& rows,
                                                           const QsoLogContext& context);

}  // namespace voxtrel::app
