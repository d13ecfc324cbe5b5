// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/package_info.h"

#include "platform/os_release.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace voxtrel::platform {
namespace {

// Without a space, find gives npos and substr returns the whole text.
std::string firstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

std::string distributionName() {
  const auto release = readOsRelease();
  const auto pretty = release.find("PRETTY_NAME");
  return pretty == release.end() ? std::string("Linux") : pretty->second;
}

// Exact names come first, then families: "i386" and "i686" both give "linux_ia32", "armv7l" gives
// "linux_arm", and an unlisted "riscv64" becomes "linux_riscv64".
std::string architectureName(const std::string& machine) {
  if (machine == "x86_64") return "linux_x64";
  if (machine == "aarch64") return "linux_arm64";
  if (machine.size() == 4 && machine[0] == 'i' && machine.ends_with("86")) return "linux_ia32";
  if (machine.starts_with("arm")) return "linux_arm";
  return "linux_" + machine;
}

std::string localeName() {
  // The order is the POSIX precedence for messages: LC_ALL overrides LC_MESSAGES, which overrides
  // LANG. A variable set to nothing counts as unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

std::string timeZoneAbbreviation() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  // strftime gives 0 when the abbreviation is empty or does not fit, and the buffer's contents are
  // then not to be used.
  return std::strftime(buffer, sizeof buffer, "%Z", &local) > 0 ? std::string(buffer) : std::string("UTC");
}

}  // namespace

PackageInfo packageInfo() { return PackageInfo{VOXTREL_PACKAGE_NAME, VOXTREL_VERSION, VOXTREL_BUILD_NUMBER}; }

// The names start zeroed, so they read as empty text if uname fails. The processor count is raised
// to at least 1 because hardware_concurrency may answer 0 when it cannot tell.
SystemInfo systemInfo() {
  utsname names{};
  uname(&names);
  return SystemInfo{.runtimeVersion = firstWord(__VERSION__),
                    .osVersion = distributionName() + " (kernel " + names.release + ")",
                    .architecture = architectureName(names.machine),
                    .processors = std::max(1U, std::thread::hardware_concurrency()),
                    .locale = localeName(),
                    .timeZone = timeZoneAbbreviation()};
}

}  // namespace voxtrel::platform
