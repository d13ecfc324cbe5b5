// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/extract_prefix.h"

namespace voxtrel {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The length of the digit run starting at `from` (0 when there is none).
std::size_t digitsAt(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - from;
}

}  // namespace

std::string_view extractPrefixView(std::string_view callsign) {
  for (std::size_t i = 0; i < callsign.size(); ++i) {
    // A digit and a letter, then digits.
    if (isDigit(callsign[i]) && i + 1 < callsign.size() && isUpper(callsign[i + 1])) {
      if (const auto digits = digitsAt(callsign, i + 2)) return callsign.substr(i, 2 + digits);
    }
    if (!isUpper(callsign[i])) continue;
    // Two letters are tried before one, as the greedy {1,2} does.
    if (i + 1 < callsign.size() && isUpper(callsign[i + 1])) {
      if (const auto digits = digitsAt(callsign, i + 2)) return callsign.substr(i, 2 + digits);
    }
    if (const auto digits = digitsAt(callsign, i + 1)) return callsign.substr(i, 1 + digits);
  }
  return {};
}

std::string extractPrefix(std::string_view callsign) { return std::string(extractPrefixView(callsign)); }

}  // namespace voxtrel
