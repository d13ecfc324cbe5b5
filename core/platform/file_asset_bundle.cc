// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_asset_bundle.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace voxtrel::platform {
namespace fs = std::filesystem;

std::vector<std::uint8_t> FileAssetBundle::loadNow(const std::string& path) const {
  // Normalising works on the text alone and folds inner steps: "a/../b" becomes "b", while
  // "a/../../x" becomes "../x", so looking at the first part is enough to catch a path that climbs
  // out.
  const fs::path relative = fs::path(path).lexically_normal();
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
    throw AssetNotFoundError("Asset not in the bundle: " + path);
  }
  const fs::path file = _root / relative;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    // Something that exists but is no regular file, such as a folder, is a read error, so callers
    // can tell it from a missing asset.
    if (fs::exists(file, error)) throw AssetReadError("Asset is not a file: " + path);
    throw AssetNotFoundError("Asset not found: " + path);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetReadError("Cannot open asset " + path + ": " + std::strerror(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw AssetReadError("Cannot read asset " + path + ": " + std::strerror(errno));
  return bytes;
}

async::Task<std::vector<std::uint8_t>> FileAssetBundle::load(std::string path) {
  // The job owns its copy of the path but only points to this bundle, which must therefore outlive
  // the read.
  auto read = [this, path = std::move(path)] { return loadNow(path); };
  co_return co_await async::onWorker(std::move(read));
}

}  // namespace voxtrel::platform
