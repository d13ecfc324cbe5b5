// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "async/task.h"
#include "platform/asset_bundle.h"

namespace voxtrel::audio {

// Who speaks for whom when callers speak with the voices of the world (the table "voice/speakers.tsv"
// beside the voice sets): every DXCC entity belongs to a region, and each region has its speakers, each
// with a weight. A caller's speaker is drawn once from his call and the run's audio seed, so a station
// sounds the same every time he calls, in the run and in its replays.
class SpeakerTable {
 public:
  struct Speaker {
    std::string voiceSet;
    int weight = 1;
  };

  // Raises std::invalid_argument naming the line for anything that is not the table's form.
  [[nodiscard]] static SpeakerTable parse(std::string_view text);

  // The region of an entity: by its DXCC number where the table lists it, else by its continent ("EU");
  // empty for neither.
  [[nodiscard]] std::string regionOf(std::int64_t dxccId, std::string_view continent) const;
  [[nodiscard]] const std::vector<Speaker>& speakersOf(const std::string& region) const;
  // The speaker of a caller; the operator's own accent table speaks for an entity of no region.
  [[nodiscard]] std::string speakerOf(std::string_view call, std::int64_t dxccId, std::string_view continent,
                                      std::int64_t audioSeed) const;
  [[nodiscard]] std::vector<std::string> regions() const;

 private:
  std::map<std::string, std::vector<Speaker>, std::less<>> _speakers;
  std::vector<std::string> _regionOrder;
  std::map<std::int64_t, std::string> _entities;
  std::map<std::string, std::string, std::less<>> _continents;
};

// The table shipped beside the voice sets, once `loadShippedSpeakers` has read it; empty before (every
// caller then speaks with his country's accent).
[[nodiscard]] const SpeakerTable& shippedSpeakers();
[[nodiscard]] async::Task<void> loadShippedSpeakers(platform::AssetBundle& assets);

}  // namespace voxtrel::audio
