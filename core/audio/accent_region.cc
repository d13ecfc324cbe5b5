// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/accent_region.h"

#include <array>
#include <utility>

namespace voxtrel::audio {

std::string accentRegionName(std::string_view voiceSet) {
  // The entities each set speaks for: the accent table beside the voice clips.
  // With the voices of the world a speaker speaks for several regions; he is named for his own.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kRegions{{
      {"JP", "Japan"},
      {"RU", "Russia and the CIS"},
      {"UK", "British Isles and Oceania"},
      {"IN", "India and South Asia"},
      {"US", "the Americas, Europe and elsewhere"},
      {"Global", "everywhere"},
      {"Ned", "North America"},
      {"Sally", "North America"},
      {"Milan", "Central Europe"},
      {"Petr", "Central Europe"},
      {"Dita", "Central Europe"},
      {"Greta", "Central Europe"},
      {"Mikko", "Nordic and Baltic"},
      {"Liisa", "Nordic and Baltic"},
      {"Paolo", "Southern Europe"},
      {"Ona", "Spain and Latin America"},
  }};
  for (const auto& [set, region] : kRegions) {
    if (set == voiceSet) return std::string(region);
  }
  // A set the program does not know (an older record): its own name says most.
  return std::string(voiceSet);
}

}  // namespace voxtrel::audio
