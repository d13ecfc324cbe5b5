// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/directories.h"

namespace voxtrel::crash {

// Where crash reports go. The program holds none of these: an installation supplies them in
// "crash-reporter.json" (beside the executable, then the user's configuration folder, each key of the
// later file winning) with the keys "apiHost", "owner", "repository", "token" and "caFile", and the
// environment variables VOXTREL_CRASH_REPORTER_API_HOST, _OWNER, _REPOSITORY, _TOKEN and _CA_FILE win
// over both. The token is a secret: it is never logged, shown or put into a report.
struct CrashReporterSettings {
  static constexpr const char* kFileName = "crash-reporter.json";

  std::string apiHost;  // "https://api.github.com"
  std::string owner;
  std::string repository;
  std::string token;
  std::optional<std::filesystem::path> caFile;

  // Reports can be sent only with a complete configuration whose host speaks HTTPS.
  [[nodiscard]] bool canSend() const;
};

// Never fails: unreadable files and malformed values are logged (without the token) and skipped.
[[nodiscard]] CrashReporterSettings loadCrashReporterSettings(const platform::Directories& directories);

}  // namespace voxtrel::crash
