// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "crash/crash_report.h"

namespace voxtrel::crash {

// The operating system's release information (os-release: name, version, id, idLike, versionCodename,
// versionId, prettyName, buildId, variant, variantId, each when present) and the machine id. Unreadable
// files give fewer entries, never an error.
[[nodiscard]] ParameterList deviceParameters(const std::filesystem::path& osRelease = "/etc/os-release",
                                             const std::filesystem::path& machineId = "/etc/machine-id");

// The program's own: environment ("release" or "development"), version, appName, buildNumber, packageName.
[[nodiscard]] ParameterList applicationParameters(std::string_view environment);

// The parameters without those that identify the machine or its owner (computerName, hostName, machineId,
// androidId, serialNumber), the others in their order. Nothing logged or sent holds them.
[[nodiscard]] ParameterList safeDeviceParameters(const ParameterList& parameters);

}  // namespace voxtrel::crash
