// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace voxtrel::platform {

// Raised by a directory lookup that cannot give an answer (no HOME, an unreadable /proc/self/exe).
class DirectoryLookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the program may keep its files. Every lookup may raise `DirectoryLookupError`.
class Directories {
 public:
  virtual ~Directories() = default;

  // The per-user application support folder: $XDG_DATA_HOME (else ~/.local/share) + "/com.voxtrel.app".
  [[nodiscard]] virtual std::filesystem::path applicationSupport() const = 0;
  // The per-user configuration folder: $XDG_CONFIG_HOME (else ~/.config) + "/com.voxtrel.app".
  [[nodiscard]] virtual std::filesystem::path applicationConfig() const = 0;
  [[nodiscard]] virtual std::filesystem::path temporary() const = 0;
  // The user's documents folder, absent when it is not known.
  [[nodiscard]] virtual std::optional<std::filesystem::path> documents() const = 0;
  // The folder that holds the running executable.
  [[nodiscard]] virtual std::filesystem::path executableFolder() const = 0;
};

}  // namespace voxtrel::platform
