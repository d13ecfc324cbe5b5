/*
 * Each line is trimmed, filtered, normalized and checked against a set of earlier calls, so the
 * file's order survives.
 */
#include "callsign/master_scp.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "common/normalize_callsign.h"
#include "common/record_bounds.h"
#include "common/text_parsing.h"
#include "common/trim.h"

namespace voxtrel::callsign {
namespace {

constexpr std::size_t kShortestCall = 3;

bool isCallCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/'; }

}  // namespace

MasterScp parseMasterScp(std::string_view text) {
  MasterScp scp;
  std::unordered_set<std::string> seen;
  for (const std::string& line : splitLines(text)) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.starts_with('#') || trimmed.starts_with("!!")) continue;
    // The length is in bytes, checked before the characters; "K1" is counted as skipped.
    if (trimmed.size() < kShortestCall || trimmed.size() > kMaxCallChars ||
        !std::ranges::all_of(trimmed, isCallCharacter)) {
      ++scp.skippedLines;
      continue;
    }
    // Duplicates are compared after normalizing: "k1abc" after "K1ABC" is dropped without raising
    // `skippedLines`. `insert` copies the call, leaving it free to be moved.
    std::string call = normalizeCallsign(trimmed);
    if (seen.insert(call).second) scp.calls.push_back(std::move(call));
  }
  return scp;
}

}  // namespace voxtrel::callsign
