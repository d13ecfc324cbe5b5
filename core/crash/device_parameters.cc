// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/device_parameters.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "common/trim.h"
#include "platform/os_release.h"
#include "platform/package_info.h"

namespace voxtrel::crash {
namespace {

// os-release keys and the names the report gives them, in the report's order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kOsReleaseKeys{{
    {"NAME", "name"},
    {"VERSION", "version"},
    {"ID", "id"},
    {"ID_LIKE", "idLike"},
    {"VERSION_CODENAME", "versionCodename"},
    {"VERSION_ID", "versionId"},
    {"PRETTY_NAME", "prettyName"},
    {"BUILD_ID", "buildId"},
    {"VARIANT", "variant"},
    {"VARIANT_ID", "variantId"},
}};

// The names safeDeviceParameters leaves out. They are compared exactly, so a new parameter that
// identifies the machine must be added here under the name it is collected with.
constexpr std::array<std::string_view, 5> kIdentifyingKeys{"computerName", "hostName", "machineId", "androidId",
                                                           "serialNumber"};

}  // namespace

ParameterList deviceParameters(const std::filesystem::path& osRelease, const std::filesystem::path& machineId) {
  const auto release = platform::readOsRelease(osRelease);
  ParameterList parameters;
  for (const auto& [key, name] : kOsReleaseKeys) {
    // Walking the table rather than the file fixes the order and drops unlisted keys:
    // ID_LIKE=debian becomes {"idLike", "debian"}, and an absent key adds nothing.
    if (const auto found = release.find(key); found != release.end()) parameters.emplace_back(name, found->second);
  }
  std::ifstream idFile(machineId);
  std::string id;
  // If the file could not be opened, getline fails and no entry is added; a blank first line adds
  // none either.
  if (std::getline(idFile, id) && !trim(id).empty()) parameters.emplace_back("machineId", std::string(trim(id)));
  return parameters;
}

ParameterList applicationParameters(std::string_view environment) {
  const auto package = platform::packageInfo();
  return {{"environment", std::string(environment)},
          {"version", package.version},
          {"appName", "Voxtrel"},
          {"buildNumber", package.buildNumber},
          {"packageName", package.name}};
}

ParameterList safeDeviceParameters(const ParameterList& parameters) {
  ParameterList safe;
  for (const auto& entry : parameters) {
    // The entries name, machineId, id come out as name, id. The list passed in stays whole, so
    // callers must use the returned one.
    if (std::find(kIdentifyingKeys.begin(), kIdentifyingKeys.end(), entry.first) == kIdentifyingKeys.end()) {
      safe.push_back(entry);
    }
  }
  return safe;
}

}  // namespace voxtrel::crash
