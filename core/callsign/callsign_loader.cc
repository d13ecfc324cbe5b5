// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/callsign_loader.h"

#include "common/text_parsing.h"

namespace voxtrel::callsign {

// Loads the callsign asset and appends its lines to the pool, so a second call would add them all
// again.
async::Task<void> CallsignLoader::loadCallsigns() {
  const auto bytes = co_await _assets.load(kAssetPath);
  for (auto& line : splitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    _callsigns.push_back(std::move(line));
  }
}

}  // namespace voxtrel::callsign
