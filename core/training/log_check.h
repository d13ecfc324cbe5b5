// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/table_rows.h"

namespace voxtrel::training {

// What a log checker says of one logged QSO.
enum class QsoVerdict { correct, bustedCall, bustedExchange, duplicate, notInLog };

// "correct", "busted-call", "busted-exchange", "duplicate", "not-in-log".
[[nodiscard]] std::string_view id(QsoVerdict verdict);

struct CheckedQso {
  std::string call;
  std::string trueCall;
  std::string exchange;
  std::string trueExchange;
  QsoVerdict result = QsoVerdict::correct;
  std::int64_t elapsedMs = 0;

  bool operator==(const CheckedQso&) const = default;
};

// Every logged QSO of a run, in the order of `rows` (the log table's), as a checker would judge it: a call
// worked before is a duplicate; a call that is a slip of the caller's own (at most two characters off) is a
// busted call; any other call is not in the caller's log, for the station logged never worked him; with
// the call right, a wrong exchange is a busted exchange.
[[nodiscard]] std::vector<CheckedQso> checkLog(const std::vector<db::QsoTableData>& rows);

// The region whose callers were miscopied most (duplicates aside): the most QSOs wrong, then the larger
// share of them, then the name. None when every QSO is right.
struct HardestRegion {
  std::string region;
  std::int64_t wrong = 0;
  std::int64_t worked = 0;

  bool operator==(const HardestRegion&) const = default;
};
[[nodiscard]] std::optional<HardestRegion> hardestRegion(
    const std::vector<CheckedQso>& checked, const std::function<std::string(const std::string& call)>& regionOf);

}  // namespace voxtrel::training
