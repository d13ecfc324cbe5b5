// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace voxtrel::app {

// The rate text for a tick at `elapsedSeconds` with `uniqueQsos` distinct QSOs logged: the run's rate so far,
// as the review and the history give it at its end ("330.0 QSOs/h"); "--- QSOs/h" without QSOs or time.
[[nodiscard]] std::string qsoRateText(std::int64_t elapsedSeconds, std::int64_t uniqueQsos);

}  // namespace voxtrel::app
