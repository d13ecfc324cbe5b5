// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "platform/directories.h"

namespace voxtrel::testing {

// Directories under a test's own folder; a lookup set to absent raises as a failed platform lookup.
struct FakeDirectories final : platform::Directories {
  // Each lookup reads its field when called, so a test can empty or redirect a folder after
  // construction.
  std::optional<std::filesystem::path> support;
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> tmp;
  std::optional<std::filesystem::path> docs;
  std::optional<std::filesystem::path> executable;

  // Only joins paths and creates no folder on disk. docs stays empty, so documents() returns
  // nullopt until a test sets it.
  explicit FakeDirectories(const std::filesystem::path& root)
      : support(root / "support"), config(root / "config"), tmp(root / "tmp"), executable(root / "exe") {}

  // Emptying support, for example, makes applicationSupport() throw while the other lookups go on
  // answering.
  static std::filesystem::path orFail(const std::optional<std::filesystem::path>& path) {
    if (!path) throw platform::DirectoryLookupError("not available");
    return *path;
  }
  [[nodiscard]] std::filesystem::path applicationSupport() const override { return orFail(support); }
  [[nodiscard]] std::filesystem::path applicationConfig() const override { return orFail(config); }
  [[nodiscard]] std::filesystem::path temporary() const override { return orFail(tmp); }
  // Bypasses orFail because this lookup can express absence in its return type.
  [[nodiscard]] std::optional<std::filesystem::path> documents() const override { return docs; }
  [[nodiscard]] std::filesystem::path executableFolder() const override { return orFail(executable); }
};

}  // namespace voxtrel::testing
