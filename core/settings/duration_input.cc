// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/duration_input.h"

#include <algorithm>

#include "common/text_parsing.h"
#include "settings/app_settings.h"

namespace voxtrel::settings {

DurationInput parseDurationInput(std::string_view text) {
  const auto parsed = parseInteger(text);
  const std::int64_t limit = AppSettings::kMaxContestDuration;
  // A number too long for 64 bits is still a number, and far above the limit.
  const bool tooLong =
      !parsed && !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (tooLong) return {.minutes = limit, .aboveLimit = true};
  const std::int64_t minutes = parsed.value_or(0);
  return {.minutes = std::clamp<std::int64_t>(minutes, 0, limit), .aboveLimit = minutes > limit};
}

}  // namespace voxtrel::settings
