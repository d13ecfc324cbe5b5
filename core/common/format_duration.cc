// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/format_duration.h"

#include <cstdio>

namespace voxtrel {

std::string formatDuration(std::chrono::microseconds duration) {
  const bool negative = duration.count() < 0;
  const long long total = std::chrono::duration_cast<std::chrono::seconds>(negative ? -duration : duration).count();
  char text[48];
  // Hours take no remainder: 90,061 seconds gives "25:01:01".
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "", total / 3600, (total / 60) % 60,
                total % 60);
  return text;
}

}  // namespace voxtrel
