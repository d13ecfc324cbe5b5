#include "contest_type/station_group.h"

#include <array>
#include <utility>

#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {
namespace {

constexpr std::int64_t kUnitedStates = 291;
constexpr std::int64_t kCanada = 1;
constexpr std::int64_t kMexico = 50;

constexpr std::array<std::pair<std::string_view, StationGroup>, 6> kGroups{
    {{"usa", StationGroup::usa},
     {"canada", StationGroup::canada},
     {"wve", StationGroup::wve},
     {"mexico", StationGroup::mexico},
     {"japan", StationGroup::japan},
     {"northAmerica", StationGroup::northAmerica}}};

}  // namespace

std::optional<StationGroup> stationGroupNamed(std::string_view name) {
  for (const auto& [groupName, group] : kGroups) {
    if (groupName == name) return group;
  }
  return std::nullopt;
}

std::string_view stationGroupNames() { return "usa, canada, wve, mexico, japan or northAmerica"; }

bool isInGroup(StationGroup group, std::int64_t dxccId, std::string_view continent) {
  switch (group) {
    case StationGroup::usa:
      return dxccId == kUnitedStates;
    case StationGroup::canada:
      return dxccId == kCanada;
    case StationGroup::wve:
      return isWveDxcc(dxccId);
    case StationGroup::mexico:
      return dxccId == kMexico;
    case StationGroup::japan:
      return isJapanDxcc(dxccId);
    case StationGroup::northAmerica:
      return continent == "NA";
  }
  return false;
}

bool isInGroup(StationGroup group, std::string_view callsign, const dxcc::DxccManager& dxccManager) {
  const auto dxccId = dxccManager.findCallsignDxccId(callsign);
  if (group != StationGroup::northAmerica) return isInGroup(group, dxccId, {});
  return isInGroup(group, dxccId, dxccManager.findCallSignContinent(callsign));
}

}  // namespace voxtrel::contest_type
