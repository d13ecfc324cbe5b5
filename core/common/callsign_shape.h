// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace voxtrel {

// Whether `text` has the shape of an amateur call sign: a prefix with a digit and a suffix of letters
// ("K1ABC", "2E0XYZ", "9A1A"), with at most one part before or after it behind a "/" ("VP2V/W1ABC",
// "DL1ABC/P"). Upper or lower case; nothing else.
[[nodiscard]] bool looksLikeCallsign(std::string_view text);

}  // namespace voxtrel
