// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crash/crash_report.h"

namespace voxtrel::crash {

// What the issue tracker receives: a new issue's title and body, or a comment on the open issue with the
// same title.
struct CrashIssuePayload {
  std::string title;
  std::string body;
  std::string comment;
};

// What the report does not carry itself.
struct CrashIssueContext {
  std::string version;                   // "<version>+<build>", or "unknown"
  std::vector<std::string> headerLines;  // the session header
  std::string logTail;                   // the diagnostic summary of the session
};

// The payload, with every part that may name a user's files (top frame, error, toolkit details, stack
// trace, header and log tail) passed through the log redaction, so no home folder reaches a public tracker.
[[nodiscard]] CrashIssuePayload buildCrashIssuePayload(const CrashReport& report, const CrashIssueContext& context);

// `text` cut to at most `maximum` characters (not bytes, so UTF-8 is never split), ending with `marker`
// when it was cut; a cut text is exactly `maximum` characters long.
[[nodiscard]] std::string _clip(std::string_view text, std::size_t maximum, std::string_view marker);
// The first "#N" line of a stack trace without its number and location, at most 60 characters; "unknown"
// when there is none.
[[nodiscard]] std::string _topFrame(const std::optional<std::string>& stackTrace);

}  // namespace voxtrel::crash
