// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace voxtrel {

// The first part of a callsign that reads as a prefix: a digit and a letter, or one or two letters,
// followed by digits ("(([0-9][A-Z])|([A-Z]{1,2}))[0-9]+", upper case only, leftmost match).
// K1ABC → K1, 9A2AA → 9A2, 3DA0XX → DA0, W1AW/4 → W1; empty when nothing fits.
[[nodiscard]] std::string extractPrefix(std::string_view callsign);
// The same, as a view into `callsign`, for lookups that must not allocate.
[[nodiscard]] std::string_view extractPrefixView(std::string_view callsign);

}  // namespace voxtrel
