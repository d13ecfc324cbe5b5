// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/contest_definition.h"

#include <algorithm>

#include "contest_type/contest_type.h"

namespace voxtrel::contest_type {

namespace {

// The first choice whose group holds the station, `inGroup` telling which groups do.
template <class InGroup>
const ExchangeChoice* firstChoice(const std::vector<ExchangeChoice>& choices, InGroup inGroup) {
  // Order decides: a choice without a station group takes everyone, so those listed after it are
  // never reached. The pointer returned points into `choices` and is good only as long as that
  // vector is left unchanged.
  for (const auto& choice : choices) {
    if (!choice.stations || inGroup(*choice.stations)) return &choice;
  }
  return nullptr;
}

// Whether a QSO counts under `rule`, knowing whether each of the two stations is in its group.
bool counts(WorkRule::Kind rule, bool stationIn, bool callerIn) {
  switch (rule) {
    case WorkRule::Kind::everyone:
      return true;
    case WorkRule::Kind::bothIn:
      return stationIn && callerIn;
    case WorkRule::Kind::eitherIn:
      return stationIn || callerIn;
    case WorkRule::Kind::across:
      // Exactly one of the two must be in the group; both in or both out does not count.
      return stationIn != callerIn;
  }
  return true;
}

}  // namespace

const ExchangeChoice* ContestDefinition::exchangeOf(std::string_view callsign,
                                                    const dxcc::DxccManager& dxccManager) const {
  return firstChoice(_rules.exchange, [&](StationGroup group) { return isInGroup(group, callsign, dxccManager); });
}

// Tries every pair of station kinds, a kind with itself included, and wants one where both have an
// exchange to send and the work rule counts the QSO. It takes the rules as an argument and goes by
// country and continent, so neither a built definition nor a callsign is needed. A rule across a
// group that holds none of the kinds, for one, fails for every pair.
bool ContestDefinition::someStationHasACaller(const Rules& rules) {
  const auto sends = [&](const StationPlace& station) {
    return firstChoice(rules.exchange, [&](StationGroup group) {
             return isInGroup(group, station.dxccId, station.continent);
           }) != nullptr;
  };
  const auto& kinds = everyKindOfStation();
  return std::ranges::any_of(kinds, [&](const StationPlace& station) {
    return sends(station) && std::ranges::any_of(kinds, [&](const StationPlace& caller) {
             const auto& work = rules.workable;
             return sends(caller) && counts(work.kind, isInGroup(work.group, station.dxccId, station.continent),
                                            isInGroup(work.group, caller.dxccId, caller.continent));
           });
  });
}

MyExchangePlan ContestDefinition::myExchangePlan(const dxcc::DxccManager& dxccManager,
                                                 const std::string& stationCallsign) const {
  const auto* choice = exchangeOf(stationCallsign, dxccManager);
  // A station that sends nothing, or that nobody may work (a caller must be allowed to work him and send
  // an exchange), would wait for callers who never come.
  const auto& samples = dxccManager.sampleCallsigns();
  // The empty test matters: none_of is true for an empty list, so without samples every contest
  // would be called closed.
  const bool nobodyToWork =
      !samples.empty() && std::none_of(samples.begin(), samples.end(), [&](const std::string& caller) {
        return mayWork(stationCallsign, caller, dxccManager);
      });
  if (choice == nullptr || nobodyToWork) {
    return MyExchangePlan{.closedMessage = _rules.name + " is not open to " + stationCallsign};
  }
  MyExchangePlan plan{.kinds = choice->fields};
  // A kind for which stationFieldOf gives nothing stays in `kinds` but gets no field, so
  // exchangeFields can be the shorter list.
  for (const auto kind : choice->fields) {
    if (auto field = stationFieldOf(kind, stationCallsign, dxccManager))
      plan.exchangeFields.push_back(std::move(*field));
  }
  return plan;
}

// Looks at all the exchange choices, not just the operator's, since callers may send by another
// one. A single typed number gives "[0-9]"; a number and a typed value with letters in one choice
// give "[0-9A-Za-z ]".
std::string ContestDefinition::exchangeInputPattern() const {
  const bool letters = std::any_of(_rules.exchange.begin(), _rules.exchange.end(), [](const ExchangeChoice& choice) {
    return std::any_of(choice.fields.begin(), choice.fields.end(),
                       [](ExchangeFieldKind kind) { return isTyped(kind) && !isNumeric(kind); });
  });
  // The blank parts the values of an exchange with several.
  return std::string(letters ? "[0-9A-Za-z" : "[0-9") + (hasSeveralTypedValues() ? " ]" : "]");
}

// Counted within one choice: two choices of one typed value each do not make several.
bool ContestDefinition::hasSeveralTypedValues() const {
  return std::any_of(_rules.exchange.begin(), _rules.exchange.end(), [](const ExchangeChoice& choice) {
    return std::count_if(choice.fields.begin(), choice.fields.end(), isTyped) > 1;
  });
}

bool ContestDefinition::sendsReport() const {
  return std::any_of(_rules.exchange.begin(), _rules.exchange.end(), [](const ExchangeChoice& choice) {
    return std::find(choice.fields.begin(), choice.fields.end(), ExchangeFieldKind::report) != choice.fields.end();
  });
}

// The longest choice decides, its report left out: report, name and section make 2. Without any
// choices it is 0.
int ContestDefinition::mostSpokenValues() const {
  std::ptrdiff_t most = 0;
  for (const auto& choice : _rules.exchange) {
    most = std::max(most, std::count_if(choice.fields.begin(), choice.fields.end(),
                                        [](ExchangeFieldKind kind) { return kind != ExchangeFieldKind::report; }));
  }
  return static_cast<int>(most);
}

bool ContestDefinition::mayWork(std::string_view stationCallsign, std::string_view callerCallsign,
                                const dxcc::DxccManager& dxccManager) const {
  // Asked before the work rule, so a caller with nothing to send is refused even where everyone
  // may be worked. The station's own exchange is not tested here; myExchangePlan does that.
  if (exchangeOf(callerCallsign, dxccManager) == nullptr) return false;
  const auto& rule = _rules.workable;
  if (rule.kind == WorkRule::Kind::everyone) return true;
  return counts(rule.kind, isInGroup(rule.group, stationCallsign, dxccManager),
                isInGroup(rule.group, callerCallsign, dxccManager));
}

// The first rule that applies gives the points, so the order of the tests is part of the scoring.
int ContestDefinition::pointsFor(const db::QsoTableData& qso, const dxcc::DxccManager& dxccManager,
                                 const std::string& stationCallsign) const {
  const auto& points = _rules.points;
  if (_rules.workable.kind != WorkRule::Kind::everyone && !mayWork(stationCallsign, qso.callsign, dxccManager))
    return 0;
  // Fixed points need no country or continent, so they are settled before the lookups.
  if (points.fixed) return *points.fixed;
  const std::string continent = dxccManager.findCallSignContinent(qso.callsign);
  // Where the rules set no points for this, an empty continent goes on and is compared like any
  // other.
  if (points.unknownContinent && continent.empty()) return *points.unknownContinent;
  const bool sameCountry =
      dxccManager.findCallsignDxccId(qso.callsign) == dxccManager.findCallsignDxccId(stationCallsign);
  // Stands before the continent tests, or a QSO within the country could be scored by continent
  // instead.
  if (points.sameCountry && sameCountry) return *points.sameCountry;
  if (continent != dxccManager.findCallSignContinent(stationCallsign)) return points.otherContinent;
  // Both stations are on the same continent by now. The country is tested again because a QSO
  // within one country gets this far when the rules give no points of its own for it.
  if (points.northAmericaOtherCountry && continent == "NA" && !sameCountry) return *points.northAmericaOtherCountry;
  return points.sameContinent;
}

std::unique_ptr<ContestType> ContestDefinition::buildContestType(const dxcc::DxccManager& dxccManager,
                                                                 const std::string& stationCallsign,
                                                                 const StationExchangeConfig& config) const {
  return std::make_unique<ContestType>(*this, dxccManager, stationCallsign, config);
}

}  // namespace voxtrel::contest_type
