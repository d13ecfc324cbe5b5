// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxtrel {

// The pieces of `text` between separators, empty pieces included ("a||b" gives "a", "", "b").
[[nodiscard]] std::vector<std::string_view> splitText(std::string_view text, char separator);

// The words of `text`: the pieces between runs of blanks (spaces, tabs), none of them empty.
[[nodiscard]] std::vector<std::string_view> splitWords(std::string_view text);

// Lines ended by LF, CRLF or a lone CR; text after the last line end is a line only when not empty.
[[nodiscard]] std::vector<std::string> splitLines(std::string_view text);

// A whole decimal integer with at most one optional sign; absent for anything else (blanks, fractions, overflow).
[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view text);

// The number in decimal with its thousands grouped by commas ("83,000").
[[nodiscard]] std::string withThousandsSeparators(std::int64_t number);

}  // namespace voxtrel
