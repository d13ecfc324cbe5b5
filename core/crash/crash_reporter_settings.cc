// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/crash_reporter_settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/read_file.h"
#include "logging/log.h"

namespace voxtrel::crash {
namespace {

// Gathers the crash reporter's configuration from two JSON files and the environment into one
// settings object. The sources are applied from weakest to strongest, each overwriting only the
// values it supplies, so the order of the calls is the precedence. Problems are logged and the
// remaining sources still count; canSend then decides whether the result is enough.
constexpr const char* kCategory = "crash";

void readFile(const std::filesystem::path& path, CrashReporterSettings& settings, bool warnIfShared) {
  std::error_code missing;
  // The error_code overload does not throw, so a file that is absent or cannot be looked up is
  // skipped without a log entry.
  if (!std::filesystem::exists(path, missing)) return;
  if (warnIfShared) {
    struct stat status {};
    // Mode 0640 or 0604 warns, 0600 does not. It is only a warning: the file is read either way.
    if (::stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
      logging::log().warn("crash reporter settings can be read by other users; they hold an access token", kCategory,
                          {.fields = {{"path", path.string()}}});
    }
  }
  try {
    const auto json = parseBoundedJson(readWholeFile(path, 64 * 1024));
    if (!json.is_object()) {
      // Only a fixed reason: a parser's message quotes the text it choked on, which may be the token.
      logging::log().warn("crash reporter settings unreadable", kCategory,
                          {.fields = {{"path", path.string()}, {"reason", "not a JSON object"}}});
      return;
    }
    const auto text = [&](const char* key, std::string& into) {
      // A missing key or one of another type keeps the earlier value: an "owner" of 5 leaves the
      // owner from the first file in place.
      if (json.contains(key) && json[key].is_string()) into = json[key].get<std::string>();
    };
    text("apiHost", settings.apiHost);
    text("owner", settings.owner);
    text("repository", settings.repository);
    text("token", settings.token);
    if (json.contains("caFile") && json["caFile"].is_string()) settings.caFile = json["caFile"].get<std::string>();
  } catch (const std::system_error& error) {
    logging::log().warn("crash reporter settings unreadable", kCategory,
                        {.error = error, .fields = {{"path", path.string()}}});
  }
}

void readEnvironment(const char* name, std::string& into) {
  // A variable set to nothing counts as unset and cannot blank out a value from a file.
  if (const char* value = std::getenv(name); value != nullptr && *value != '\0') into = value;
}

}  // namespace

bool CrashReporterSettings::canSend() const {
  return apiHost.starts_with("https://") && !owner.empty() && !repository.empty() && !token.empty();
}

CrashReporterSettings loadCrashReporterSettings(const platform::Directories& directories) {
  CrashReporterSettings settings;
  readFile(directories.executableFolder() / CrashReporterSettings::kFileName, settings, false);
  readFile(directories.applicationConfig() / CrashReporterSettings::kFileName, settings, true);
  readEnvironment("VOXTREL_CRASH_REPORTER_API_HOST", settings.apiHost);
  readEnvironment("VOXTREL_CRASH_REPORTER_OWNER", settings.owner);
  readEnvironment("VOXTREL_CRASH_REPORTER_REPOSITORY", settings.repository);
  readEnvironment("VOXTREL_CRASH_REPORTER_TOKEN", settings.token);
  // caFile is an optional path, so the variable goes through a string; left empty, it keeps the
  // file's choice.
  std::string caFile;
  readEnvironment("VOXTREL_CRASH_REPORTER_CA_FILE", caFile);
  if (!caFile.empty()) settings.caFile = caFile;
  // An empty host gets no warning, as it only means that nothing was configured.
  if (!settings.apiHost.empty() && !settings.apiHost.starts_with("https://")) {
    logging::log().warn("crash reporter API host is not HTTPS; reports will not be sent", kCategory,
                        {.fields = {{"apiHost", settings.apiHost}}});
  }
  // Says whether there is a token, not what it is.
  logging::log().info(
      "crash reporter configured", kCategory,
      {{"canSend", settings.canSend()}, {"apiHost", settings.apiHost}, {"hasToken", !settings.token.empty()}});
  return settings;
}

}  // namespace voxtrel::crash
