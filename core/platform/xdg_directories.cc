// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xdg_directories.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace voxtrel::platform {
namespace fs = std::filesystem;

namespace {

// Answers each folder question from the environment first and from a fixed fallback second. The
// lookups that build on the home folder throw DirectoryLookupError when HOME is unset or empty,
// while the documents lookup turns that failure into an absent answer. Nothing is cached, so each
// call reads the environment, the user-dirs file or /proc again.
fs::path home() {
  const char* value = std::getenv("HOME");
  if (value == nullptr || *value == '\0') throw DirectoryLookupError("HOME is not set");
  return value;
}

// An absolute path from the environment, else `fallback` below the home folder.
fs::path baseDirectory(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // A relative value is ignored as if unset. HOME is consulted only below, so an absolute value
  // works without it.
  if (value != nullptr && *value == '/') return value;
  return home() / fallback;
}

// One value of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents". Only "$HOME/…" and absolute
// paths are meaningful there.
std::optional<fs::path> userDirsEntry(const fs::path& file, const std::string& key) {
  // A missing file needs no check: the first getline fails and the entry is absent.
  std::ifstream in(file);
  std::string line;
  const std::string prefix = key + "=";
  while (std::getline(in, line)) {
    if (!line.starts_with(prefix)) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // In "$HOME/Music" the slash at index 5 is skipped as well, leaving "Music": joining "/Music"
    // would discard the home folder. A bare "$HOME" leaves an empty remainder, the home folder
    // itself.
    if (value.starts_with("$HOME")) return home() / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
    if (value.starts_with("/")) return fs::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

fs::path XdgDirectories::applicationSupport() const {
  return baseDirectory("XDG_DATA_HOME", ".local/share") / kApplicationId;
}

fs::path XdgDirectories::applicationConfig() const {
  return baseDirectory("XDG_CONFIG_HOME", ".config") / kApplicationId;
}

fs::path XdgDirectories::temporary() const {
  const char* value = std::getenv("TMPDIR");
  if (value != nullptr && *value == '/') return value;
  return "/tmp";
}

std::optional<fs::path> XdgDirectories::documents() const {
  try {
    auto documents = userDirsEntry(baseDirectory("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", "XDG_DOCUMENTS_DIR");
    // A documents entry pointing at the home folder itself means "not configured", as xdg-user-dir reads it.
    const auto same = [](const fs::path& a, const fs::path& b) {
      // Joining an empty component ends both paths in a slash, so /home/u and /home/u/ compare
      // equal.
      return (a / "").lexically_normal() == (b / "").lexically_normal();
    };
    if (documents && !same(*documents, home())) return documents;
    return std::nullopt;
  } catch (const DirectoryLookupError&) {
    return std::nullopt;
  }
}

fs::path XdgDirectories::executableFolder() const {
  std::error_code error;
  auto executable = fs::read_symlink("/proc/self/exe", error);
  if (error) throw DirectoryLookupError("cannot resolve /proc/self/exe: " + error.message());
  return executable.parent_path();
}

}  // namespace voxtrel::platform
