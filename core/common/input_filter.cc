// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/input_filter.h"

#include <cctype>
#include <regex>

namespace voxtrel {

// Upper-cases and tests one character at a time, stopping once enough are kept. The pattern sees
// the upper-cased character, so one that lists only lower-case letters keeps no letters.
std::string filterFieldText(std::string_view text, std::string_view characterPattern,
                            std::optional<std::size_t> maxLength) {
  const std::regex allowed{std::string(characterPattern)};
  std::string kept;
  for (const char c : text) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::regex_match(std::string(1, upper), allowed)) kept += upper;
    if (maxLength && kept.size() >= *maxLength) break;
  }
  return kept;
}

}  // namespace voxtrel
