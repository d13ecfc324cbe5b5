// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/master_scp.h"

#include <unordered_set>

#include "common/callsign_shape.h"
#include "common/normalize_callsign.h"
#include "common/record_bounds.h"
#include "common/text_parsing.h"
#include "common/trim.h"
#include "common/utf8.h"

namespace voxtrel::callsign {
namespace {}  // namespace

MasterScp parseMasterScp(std::string_view text) {
  MasterScp scp;
  std::unordered_set<std::string> seen;
  for (const std::string& line : splitLines(withoutByteOrderMark(text))) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.starts_with('#') || trimmed.starts_with("!!")) continue;
    // A caller is served what the list holds: "/K1" or "K1ABC//" would be no station.
    if (trimmed.size() > kMaxCallChars || !looksLikeCallsign(trimmed)) {
      ++scp.skippedLines;
      continue;
    }
    std::string call = normalizeCallsign(trimmed);
    if (seen.insert(call).second) scp.calls.push_back(std::move(call));
  }
  return scp;
}

}  // namespace voxtrel::callsign
