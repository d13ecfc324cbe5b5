// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace voxtrel {

// A frequency as a radio's display shows it, megahertz, kilohertz and tens of hertz parted by points:
// "14.205.50".
[[nodiscard]] std::string radioDisplayText(std::int64_t hz);
// A frequency in kilohertz to the tens of hertz, as the loggers write it and a screen reader says it:
// "14205.50 kHz".
[[nodiscard]] std::string kilohertzText(std::int64_t hz);
// A station's place in kilohertz to the hundred hertz, as a band map lists it: "14205.0".
[[nodiscard]] std::string stationFrequencyText(std::int64_t hz);

}  // namespace voxtrel
