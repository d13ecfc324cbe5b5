// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/callsign_shape.h"

#include <algorithm>

#include "common/text_parsing.h"

namespace voxtrel {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The call itself: letters and digits, a letter before the last digit, and letters after it.
bool isBaseCall(std::string_view part) {
  if (part.size() < 3 || part.size() > 10) return false;
  if (!std::all_of(part.begin(), part.end(), [](char c) { return isLetter(c) || isDigit(c); })) return false;
  const auto lastDigit = part.find_last_of("0123456789");
  if (lastDigit == std::string_view::npos || lastDigit == 0 || lastDigit + 1 == part.size()) return false;
  return std::any_of(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(lastDigit), isLetter);
}

// A part beside it: a country prefix ("VP2V/"), a call area or "P", "M", "QRP" ("/4", "/P").
bool isAddedPart(std::string_view part) {
  return !part.empty() && part.size() <= 4 &&
         std::all_of(part.begin(), part.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

}  // namespace

bool looksLikeCallsign(std::string_view text) {
  const auto parts = splitText(text, '/');
  switch (parts.size()) {
    case 1:
      return isBaseCall(parts[0]);
    case 2:
      return (isBaseCall(parts[0]) && isAddedPart(parts[1])) || (isAddedPart(parts[0]) && isBaseCall(parts[1])) ||
             (isBaseCall(parts[0]) && isBaseCall(parts[1]));
    case 3:
      return isAddedPart(parts[0]) && isBaseCall(parts[1]) && isAddedPart(parts[2]);
    default:
      return false;
  }
}

}  // namespace voxtrel
