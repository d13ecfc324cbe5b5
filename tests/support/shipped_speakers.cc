// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shipped_speakers.h"

#include "platform/file_asset_bundle.h"

namespace voxtrel::testing {

// Reads the file directly, without a task or an event loop, and parses a new table on every call.
audio::SpeakerTable shippedSpeakerTable() {
  const platform::FileAssetBundle assets(VOXTREL_ASSETS_DIR);
  const auto bytes = assets.loadNow("voice/speakers.tsv");
  return audio::SpeakerTable::parse(std::string(bytes.begin(), bytes.end()));
}

}  // namespace voxtrel::testing
