// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/log_bootstrap.h"

#include <algorithm>
#include <vector>

#include "platform/writable_directories.h"
#include "error_handling.h"
#include "logging/describe_directory.h"
#include "logging/redaction.h"
#include "logging/session_header.h"
#include "platform/package_info.h"

namespace voxtrel::logging {
namespace fs = std::filesystem;

namespace {

// Brings logging up at start-up and records the surroundings the program runs in. The log folder
// is resolved first, since the session header and the file-backed logger are both built from it.
// The uncaught-error handler, which writes through that logger, comes next, and four traced steps
// then log the folder, the platform, the libraries beside the executable and the storage roots.
// Both probes write through the installed logger too, so they belong after that point.
std::string lowerCase(std::string text) {
  // Changes ASCII letters only, whatever the locale, so the other bytes of a UTF-8 name pass
  // unchanged.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

}  // namespace

// Ends without a record when the executable's folder cannot be looked up or is not a directory.
void probeRuntimeEnvironment(const platform::Directories& directories) {
  fs::path folder;
  try {
    folder = directories.executableFolder();
  } catch (const platform::DirectoryLookupError&) {
    return;
  }
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  std::vector<std::string> libraries;
  // The error_code forms keep a failed listing from throwing: the loop stops, and what was found
  // so far is still logged.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = lowerCase(it->path().filename().string());
    if (name.ends_with(".dll") || name.ends_with(".so") || name.ends_with(".dylib")) libraries.push_back(name);
  }
  // Directory order is unspecified; sorting keeps records comparable between runs.
  std::sort(libraries.begin(), libraries.end());
  std::string joined;
  for (const auto& name : libraries) joined += (joined.empty() ? "" : ",") + name;
  log().info("runtime environment probe", "env",
             {{"exe_dir", redactPath(folder.string())},
              {"library_count", static_cast<std::int64_t>(libraries.size())},
              {"libraries", joined}});
}

void probeStorageRoots(const platform::Directories& directories) {
  LogValue::List roots;
  // The documents folder may be unknown, and is then left out of the list.
  if (const auto documents = platform::documentsPath(directories)) roots.emplace_back(describeDirectory(*documents));
  for (const auto& root : platform::appDataRoots(directories)) roots.emplace_back(describeDirectory(root));
  log().info("storage probe", "env", {{"roots", std::move(roots)}});
}

void logUncaughtError(std::exception_ptr error) noexcept { log().fatal("Uncaught asynchronous error", "crash", error); }

async::Task<void> bootstrapLogging(const platform::Directories& directories, async::EventLoop& loop, BootTrace& trace) {
  const LogLocation location = resolveLogDirectory(directories);
  const auto header = buildSessionHeader(location);
  installLogger(AppLogger::fileBacked(location.directory, sessionHeaderText(header), loop));
  setUncaughtErrorHandler(&logUncaughtError);

  // A coroutine lambda reaches its captures through the closure, so the closure must outlive the
  // task. Here the closures are named locals and the steps are awaited in turn below, before this
  // scope ends.
  auto logReady = [&]() -> async::Task<void> {
    log().info("log directory resolved", "boot",
               {{"log_dir", redactPath(location.directory.string())},
                {"fallback_index", location.fallbackIndex},
                {"mode", "release"}});
    co_return;
  };
  auto platformSnapshot = []() -> async::Task<void> {
    const auto system = platform::systemInfo();
    log().info("platform snapshot", "boot",
               {{"os", "linux"},
                {"os_version", system.osVersion},
                {kRuntimeKey, system.runtimeVersion},
                {"locale", system.locale},
                {"processors", static_cast<std::int64_t>(system.processors)}});
    co_return;
  };
  auto runtimeProbe = [&]() -> async::Task<void> {
    probeRuntimeEnvironment(directories);
    co_return;
  };
  auto storageProbe = [&]() -> async::Task<void> {
    probeStorageRoots(directories);
    co_return;
  };
  co_await trace.step("log_ready", logReady);
  co_await trace.step("platform", platformSnapshot);
  co_await trace.step("runtime_env_probe", runtimeProbe);
  co_await trace.step("storage_probe", storageProbe);
}

async::Task<void> flushLogs() {
  log().flushNow();
  co_return;
}

}  // namespace voxtrel::logging
