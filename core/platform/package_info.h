// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace voxtrel::platform {

// The program's name, version and build number, fixed when it was built.
struct PackageInfo {
  std::string name;
  std::string version;
  std::string buildNumber;
};

[[nodiscard]] PackageInfo packageInfo();

// What the session header says about the machine.
struct SystemInfo {
  std::string runtimeVersion;  // the C++ runtime: the compiler's version word
  std::string osVersion;       // the distribution and kernel
  std::string architecture;    // linux_x64, linux_arm64, …
  unsigned processors = 1;
  std::string locale;
  std::string timeZone;  // the abbreviation in force now, such as CET
};

[[nodiscard]] SystemInfo systemInfo();

}  // namespace voxtrel::platform
