// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace voxtrel::callsign {

// The calls of a MASTER.SCP file (the "super check partial" list contest loggers share): one call per line;
// a line starting with '#' is a comment and one starting with "!!" a format line, both skipped; calls are
// upper-cased and their blanks trimmed. A line that is no call (not shaped as a call sign is, with at most
// one part before or after it behind a '/') is skipped and counted. A UTF-8 byte order mark is no part of the
// first line.
struct MasterScp {
  // In file order, each once.
  std::vector<std::string> calls;
  std::size_t skippedLines = 0;
};

// The largest MASTER.SCP read: some 200,000 calls, five times the list contesters use.
inline constexpr std::size_t kMaxMasterScpBytes = 2 * 1024 * 1024;

[[nodiscard]] MasterScp parseMasterScp(std::string_view text);

}  // namespace voxtrel::callsign
