// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/station_group.h"

#include "common/named_values.h"
#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {
namespace {

// These numbers are compared with what DxccManager returns for a callsign, so they must follow its
// entity numbering.
constexpr std::int64_t kUnitedStates = 291;
constexpr std::int64_t kCanada = 1;
constexpr std::int64_t kMexico = 50;

constexpr std::int64_t kAlaska = 6;
constexpr std::int64_t kHawaii = 110;

// Both the lookup by name and the list for error messages read this table. A new group needs a row
// here, the size raised to match, and a case in isInGroup.
constexpr NamedValues<StationGroup, 8> kGroups{{{"usa", StationGroup::usa},
                                                {"canada", StationGroup::canada},
                                                {"wve", StationGroup::wve},
                                                {"statesAndProvinces", StationGroup::statesAndProvinces},
                                                {"arrlRacSections", StationGroup::arrlRacSections},
                                                {"mexico", StationGroup::mexico},
                                                {"japan", StationGroup::japan},
                                                {"northAmerica", StationGroup::northAmerica}}};

}  // namespace

std::optional<StationGroup> stationGroupNamed(std::string_view name) { return valueNamed(kGroups, name); }

std::string stationGroupNames() { return namesOf(kGroups); }

bool isInGroup(StationGroup group, std::int64_t dxccId, std::string_view continent) {
  switch (group) {
    case StationGroup::usa:
      return dxccId == kUnitedStates;
    case StationGroup::canada:
      return dxccId == kCanada;
    case StationGroup::wve:
      return isWveDxcc(dxccId);
    case StationGroup::statesAndProvinces:
      // Alaska and Hawaii are entities of their own, apart from 291, so the test for the USA and
      // Canada does not cover them.
      return isWveDxcc(dxccId) || dxccId == kAlaska || dxccId == kHawaii;
    case StationGroup::arrlRacSections:
      // Adds the US entities outside the 48 states that have a section, such as Alaska or Puerto
      // Rico.
      return isWveDxcc(dxccId) || sectionOfEntity(dxccId).has_value();
    case StationGroup::mexico:
      return dxccId == kMexico;
    case StationGroup::japan:
      return isJapanDxcc(dxccId);
    case StationGroup::northAmerica:
      // Hawaii's continent is OC, so it has to be named besides the continent test.
      return continent == "NA" || dxccId == kHawaii;
  }
  // Reached just for a value outside the enumerators. A group without a case above would end here
  // and match no station.
  return false;
}

const std::vector<StationPlace>& everyKindOfStation() {
  constexpr std::int64_t kPuertoRico = 202;
  constexpr std::int64_t kGuam = 103;
  constexpr std::int64_t kJapan = 339;
  constexpr std::int64_t kCuba = 70;
  constexpr std::int64_t kGermany = 230;
  // Built once and kept for the whole run, so the returned reference stays valid. The last row, -1
  // with no continent, is the call of unknown prefix. A group that singles out a further entity
  // needs a row here too.
  static const std::vector<StationPlace> kinds{
      {kUnitedStates, "NA"}, {kCanada, "NA"},  {kAlaska, "NA"}, {kHawaii, "OC"},
      {kPuertoRico, "NA"},   {kGuam, "OC"},    {kMexico, "NA"}, {kJapan, "AS"},
      {kCuba, "NA"},         {kGermany, "EU"}, {-1, ""}};
  return kinds;
}

bool isInGroup(StationGroup group, std::string_view callsign, const dxcc::DxccManager& dxccManager) {
  const auto dxccId = dxccManager.findCallsignDxccId(callsign);
  // Of the groups, northAmerica alone reads the continent, so the others skip the second lookup
  // and pass an empty one.
  if (group != StationGroup::northAmerica) return isInGroup(group, dxccId, {});
  return isInGroup(group, dxccId, dxccManager.findCallSignContinent(callsign));
}

}  // namespace voxtrel::contest_type
