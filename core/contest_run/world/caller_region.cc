// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/caller_region.h"

#include <array>
#include <string_view>
#include <utility>

namespace voxtrel::contest_run {
namespace {

// Names the region of a call: the prefix data gives its entity and continent, the speaker table's
// region comes first, and the continent's name or this text stands in when the table has none.
constexpr const char* kUnknown = "an unknown country";

// Where the table is missing (it could not be read): the continents, which group every entity.
std::string continentName(std::string_view continent) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kContinents{{
      {"NA", "North America"},
      {"SA", "South America"},
      {"EU", "Europe"},
      {"AS", "Asia"},
      {"AF", "Africa"},
      {"OC", "Oceania"},
      {"AN", "Antarctica"},
  }};
  for (const auto& [code, name] : kContinents) {
    if (code == continent) return std::string(name);
  }
  return kUnknown;
}

}  // namespace

std::string callerRegionOf(const audio::SpeakerTable& regions, const dxcc::DxccManager& dxcc, const std::string& call) {
  const std::int64_t entity = dxcc.findCallsignDxccId(call);
  // A negative id means no entity claims the call, so neither the continent nor the table is
  // asked.
  if (entity < 0) return kUnknown;
  const std::string continent = dxcc.findCallSignContinent(call);
  std::string region = regions.regionOf(entity, continent);
  return region.empty() ? continentName(continent) : region;
}

RegionOfCall callerRegionLookup(const dxcc::DxccManager& dxcc) {
  // The lookup holds `dxcc` by reference, so the manager must outlive the returned function.
  return [&dxcc](const std::string& call) { return callerRegionOf(audio::shippedSpeakers(), dxcc, call); };
}

}  // namespace voxtrel::contest_run
