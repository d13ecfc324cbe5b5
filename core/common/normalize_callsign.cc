// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/normalize_callsign.h"

#include <algorithm>

#include "common/trim.h"

namespace voxtrel {

// Changes only a to z, independent of locale; bytes outside ASCII pass unchanged, so UTF-8
// sequences stay intact.
std::string normalizeCallsign(std::string_view callsign) {
  std::string normalized(trim(callsign));
  std::transform(normalized.begin(), normalized.end(), normalized.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return normalized;
}

}  // namespace voxtrel
