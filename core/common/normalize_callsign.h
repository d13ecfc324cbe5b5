// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace voxtrel {

// A callsign as the program compares it: trimmed and in upper case.
[[nodiscard]] std::string normalizeCallsign(std::string_view callsign);

}  // namespace voxtrel
