// SPDX-License-Identifier: GPL-3.0-or-later
#include "crash/device_parameters.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>

#include "common/trim.h"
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

constexpr std::array<std::string_view, 5> kIdentifyingKeys{"computerName", "hostName", "machineId", "androidId",
                                                           "serialNumber"};

// A value as os-release writes it: bare, or in single or double quotes with backslash escapes.
std::string unquote(std::string_view value) {
  value = trim(value);
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front()) {
    return std::string(value);
  }
  std::string text;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

}  // namespace

ParameterList deviceParameters(const std::filesystem::path& osRelease, const std::filesystem::path& machineId) {
  std::map<std::string, std::string, std::less<>> release;
  std::ifstream file(osRelease);
  for (std::string line; std::getline(file, line);) {
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    release[std::string(text.substr(0, equals))] = unquote(text.substr(equals + 1));
  }
  ParameterList parameters;
  for (const auto& [key, name] : kOsReleaseKeys) {
    if (const auto found = release.find(key); found != release.end()) parameters.emplace_back(name, found->second);
  }
  std::ifstream idFile(machineId);
  std::string id;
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
    if (std::find(kIdentifyingKeys.begin(), kIdentifyingKeys.end(), entry.first) == kIdentifyingKeys.end()) {
      safe.push_back(entry);
    }
  }
  return safe;
}

}  // namespace voxtrel::crash
