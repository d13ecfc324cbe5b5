// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace voxtrel::contest_run {

// Whether the short great-circle path between two CQ zones runs through the auroral zone (above 60°
// north or south), where signals flutter. Each zone stands for a point near its middle; an unknown zone
// never does.
[[nodiscard]] bool isPolarPath(std::int64_t fromCqZone, std::int64_t toCqZone);

}  // namespace voxtrel::contest_run
