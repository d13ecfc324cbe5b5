// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "platform/asset_bundle.h"

namespace voxtrel::platform {

// Assets as files under a folder: "assets/" beside the executable in the installed bundle.
class FileAssetBundle final : public AssetBundle {
 public:
  explicit FileAssetBundle(std::filesystem::path root) : _root(std::move(root)) {}

  // Reads on the worker pool. A path leaving the bundle ("../x", "/etc/x") is refused as not found.
  [[nodiscard]] async::Task<std::vector<std::uint8_t>> load(std::string path) override;
  // The same read, on the calling thread.
  [[nodiscard]] std::vector<std::uint8_t> loadNow(const std::string& path) const;

  [[nodiscard]] const std::filesystem::path& root() const { return _root; }

 private:
  std::filesystem::path _root;
};

}  // namespace voxtrel::platform
