#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace voxtrel {

// The pieces of `text` between separators, empty pieces included ("a||b" gives "a", "", "b").
[[nodiscard]] std::vector<std::string_view> splitText(std::string_view text, char separator);

// A whole decimal integer with an optional sign; absent for anything else (blanks, fractions, overflow).
[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view text);

}  // namespace voxtrel
