// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace voxtrel {

// "HH:MM:SS": total hours (two digits at least, never wrapped at a day), minutes and seconds within them;
// a leading "-" for a negative duration; fractions of a second dropped.
[[nodiscard]] std::string formatDuration(std::chrono::microseconds duration);

}  // namespace voxtrel
