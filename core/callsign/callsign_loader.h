// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_bundle.h"

namespace voxtrel::callsign {

// The pool of callsigns that simulated callers are drawn from, read once at start-up from
// "callsign/callsigns.txt" in the asset bundle and kept line by line, exactly as written.
class CallsignLoader {
 public:
  static constexpr const char* kAssetPath = "callsign/callsigns.txt";

  explicit CallsignLoader(platform::AssetBundle& assets) : _assets(assets) {}

  // Appends every line of the asset; a missing or unreadable asset raises the asset error.
  [[nodiscard]] async::Task<void> loadCallsigns();
  [[nodiscard]] const std::vector<std::string>& callsigns() const { return _callsigns; }

 private:
  platform::AssetBundle& _assets;
  std::vector<std::string> _callsigns;
};

}  // namespace voxtrel::callsign
