// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/frequency_text.h"

#include <cstdio>

namespace voxtrel {
namespace {

// Tens of hertz, rounded to the nearest: what the display resolves.
std::int64_t tensOfHertz(std::int64_t hz) { return (hz + 5) / 10; }

}  // namespace

// Each text is made by rounding once to its smallest shown unit and then splitting that integer,
// so a carry reaches the higher groups: 14,999,996 Hz becomes 1,500,000 tens and reads
// "15.000.00".
std::string radioDisplayText(std::int64_t hz) {
  const std::int64_t tens = tensOfHertz(hz);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld.%02lld", static_cast<long long>(tens / 100'000),
                static_cast<long long>(tens / 100 % 1000), static_cast<long long>(tens % 100));
  return text;
}

std::string kilohertzText(std::int64_t hz) {
  const std::int64_t tens = tensOfHertz(hz);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld kHz", static_cast<long long>(tens / 100),
                static_cast<long long>(tens % 100));
  return text;
}

std::string stationFrequencyText(std::int64_t hz) {
  // Adding 50 rounds to the nearest hundred hertz: 14,204,960 Hz gives 142,050 hundreds, shown as
  // "14205.0".
  const std::int64_t hundreds = (hz + 50) / 100;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(hundreds / 10),
                static_cast<long long>(hundreds % 10));
  return text;
}

}  // namespace voxtrel
