// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os_release.h"

#include <sstream>
#include <string_view>

#include "common/read_file.h"
#include "common/trim.h"

namespace voxtrel::platform {
namespace {

// Far beyond any real release file; a stranger's file costs no more than this.
constexpr std::size_t kMaxBytes = 64 * 1024;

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

OsRelease readOsRelease(const std::filesystem::path& file) {
  std::string bytes;
  try {
    bytes = readWholeFile(file, kMaxBytes);
  } catch (const UnreadableFile&) {
    return {};
  }
  OsRelease release;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    release[std::string(text.substr(0, equals))] = unquote(text.substr(equals + 1));
  }
  return release;
}

}  // namespace voxtrel::platform
