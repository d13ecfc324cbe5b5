// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/memory_assets.h"

namespace voxtrel::testing {

// Finds the path by exact match and returns a copy of the text's bytes; an unknown path throws
// AssetNotFoundError.
async::Task<std::vector<std::uint8_t>> MemoryAssets::load(std::string path) {
  const auto found = _files.find(path);
  if (found == _files.end()) throw platform::AssetNotFoundError("Asset not found: " + path);
  co_return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
}

}  // namespace voxtrel::testing
