// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/directories.h"

namespace voxtrel::platform {

// The freedesktop.org answers: XDG base directories, the documents folder of user-dirs.dirs (as
// `xdg-user-dir DOCUMENTS` reads it), TMPDIR, and /proc/self/exe.
class XdgDirectories final : public Directories {
 public:
  static constexpr const char* kApplicationId = "com.voxtrel.app";

  [[nodiscard]] std::filesystem::path applicationSupport() const override;
  [[nodiscard]] std::filesystem::path applicationConfig() const override;
  [[nodiscard]] std::filesystem::path temporary() const override;
  [[nodiscard]] std::optional<std::filesystem::path> documents() const override;
  [[nodiscard]] std::filesystem::path executableFolder() const override;
};

}  // namespace voxtrel::platform
