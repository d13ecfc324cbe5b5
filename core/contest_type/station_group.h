// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_type {

// The kinds of station a contest's rules tell apart: what a station sends, who may work whom and which
// entities are multipliers depend on them. A contest file names them in lower case ("wve").
// `wve`: the USA's 48 contiguous states and DC (one entity) and Canada, as ARRL DX counts them;
// `statesAndProvinces`: all 50 states and Canada, who send a state or province (NAQP);
// `arrlRacSections`: the stations of an ARRL or RAC section, the USA with Alaska, Hawaii and the possessions
// that are sections (Sweepstakes); `northAmerica`: the continent, with Hawaii, as North American contests
// count it.
enum class StationGroup { usa, canada, wve, statesAndProvinces, arrlRacSections, mexico, japan, northAmerica };

[[nodiscard]] std::optional<StationGroup> stationGroupNamed(std::string_view name);
// The names a contest file may use, for its error messages: "usa, canada, …".
[[nodiscard]] std::string stationGroupNames();
// Whether the station with this callsign is in the group, by its entity and continent in the prefix table.
[[nodiscard]] bool isInGroup(StationGroup group, std::string_view callsign, const dxcc::DxccManager& dxccManager);
// The same for an entity already looked up (continent as the prefix table gives it).
[[nodiscard]] bool isInGroup(StationGroup group, std::int64_t dxccId, std::string_view continent);

// A station as the groups see him: his entity and its continent.
struct StationPlace {
  std::int64_t dxccId = -1;
  std::string_view continent;
};
// One station of every kind the groups tell apart (the 48 states, Canada, Alaska, Hawaii, a section of the
// possessions in North America and one in Oceania, Mexico, Japan, another North American country, the rest
// of the world, a call of no known prefix): whatever the rules, what holds for them holds for everyone.
[[nodiscard]] const std::vector<StationPlace>& everyKindOfStation();

}  // namespace voxtrel::contest_type
