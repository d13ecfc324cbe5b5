// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace voxtrel {

// White space trimmed from both ends (ASCII blanks, tabs and line ends).
[[nodiscard]] std::string_view trim(std::string_view text);

}  // namespace voxtrel
