/*
 * Trims and upper-cases callsigns by plain ASCII rules, whatever the locale.
 */
#include "common/callsign.h"

#include <algorithm>

namespace voxtrel {

// The result is a view into `text`, which must outlive it. For " K1 " `first` is 1 and `last` 2,
// giving two characters.
std::string_view trim(std::string_view text) {
  constexpr std::string_view kWhitespace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

std::string normalizeCallsign(std::string_view callsign) {
  std::string normalized(trim(callsign));
  std::transform(normalized.begin(), normalized.end(), normalized.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return normalized;
}

}  // namespace voxtrel
