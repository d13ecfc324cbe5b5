// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/asset_bundle.h"

namespace voxtrel::testing {

// An asset bundle in memory: files by path, anything else missing.
class MemoryAssets final : public platform::AssetBundle {
 public:
  void add(const std::string& path, const std::string& text) { _files[path] = text; }
  [[nodiscard]] async::Task<std::vector<std::uint8_t>> load(std::string path) override;

 private:
  std::map<std::string, std::string> _files;
};

}  // namespace voxtrel::testing
