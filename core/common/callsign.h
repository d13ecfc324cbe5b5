#pragma once

#include <string>
#include <string_view>

namespace voxtrel {

// White space trimmed from both ends (ASCII blanks, tabs and line ends).
[[nodiscard]] std::string_view trim(std::string_view text);

// A callsign as the program compares it: trimmed and in upper case.
[[nodiscard]] std::string normalizeCallsign(std::string_view callsign);

}  // namespace voxtrel
