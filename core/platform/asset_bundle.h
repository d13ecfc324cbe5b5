// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "async/task.h"

namespace voxtrel::platform {

// A read of the asset bundle failed for another reason than a missing file.
class AssetReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The asset asked for is not in the bundle.
class AssetNotFoundError : public AssetReadError {
 public:
  using AssetReadError::AssetReadError;
};

// The read-only files installed with the program, by relative path ("callsign/callsigns.txt").
class AssetBundle {
 public:
  virtual ~AssetBundle() = default;
  [[nodiscard]] virtual async::Task<std::vector<std::uint8_t>> load(std::string path) = 0;
};

}  // namespace voxtrel::platform
