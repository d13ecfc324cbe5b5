// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/trim.h"

namespace voxtrel {

// Cuts white space from both ends; the result is a view into the caller's text, empty when there
// is nothing else.
std::string_view trim(std::string_view text) {
  constexpr std::string_view kWhitespace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

}  // namespace voxtrel
