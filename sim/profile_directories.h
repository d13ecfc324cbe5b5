// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/directories.h"

namespace voxtrel::sim {

// The folders of a profile, laid out as the program lays out a user's: the data (the log and the
// database, each in its folder) in the profile, the settings in its "config" folder. When the profile
// cannot hold the log or the database, they fall back to the run's scratch folder, as the program falls
// back to the temporary one; nothing is looked for beside the executable or in the documents.
class ProfileDirectories final : public platform::Directories {
 public:
  ProfileDirectories(std::filesystem::path profile, std::filesystem::path scratch)
      : _profile(std::move(profile)), _scratch(std::move(scratch)) {}

  [[nodiscard]] std::filesystem::path applicationSupport() const override { return _profile; }
  [[nodiscard]] std::filesystem::path applicationConfig() const override { return _profile / "config"; }
  [[nodiscard]] std::filesystem::path temporary() const override { return _scratch; }
  [[nodiscard]] std::optional<std::filesystem::path> documents() const override { return std::nullopt; }
  [[nodiscard]] std::filesystem::path executableFolder() const override {
    throw platform::DirectoryLookupError("a profile keeps nothing beside the executable");
  }

 private:
  std::filesystem::path _profile;
  std::filesystem::path _scratch;
};

}  // namespace voxtrel::sim
