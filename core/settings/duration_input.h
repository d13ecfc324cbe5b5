// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace voxtrel::settings {

// What the duration field's text stands for: the minutes to store, clamped to 0..120 (0 for an empty or
// non-numeric text, which the run's start refuses), and whether the text asked for more than 120, which
// the field answers with a notice and by showing 120.
struct DurationInput {
  std::int64_t minutes = 0;
  bool aboveLimit = false;

  bool operator==(const DurationInput&) const = default;
};

[[nodiscard]] DurationInput parseDurationInput(std::string_view text);

}  // namespace voxtrel::settings
