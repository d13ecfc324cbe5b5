// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest_type/exchange_field_kind.h"
#include "contest_type/radio_band.h"
#include "contest_type/station_exchange.h"
#include "contest_type/station_exchange_config.h"
#include "contest_type/station_group.h"
#include "db/table_rows.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_type {

class ContestType;

// What stations of one kind send: the first choice whose group holds the station applies; a choice
// without a group holds every station.
struct ExchangeChoice {
  std::optional<StationGroup> stations;
  std::vector<ExchangeFieldKind> fields;
};

// The points a QSO earns: a fixed number, or by where the other station is. A QSO with one's own entity
// earns `sameCountry` where the rule has one, else the continent rule applies (two unknown continents
// are the same continent); `unknownContinent`, where set, is what a QSO with an unknown station earns.
struct PointsRule {
  std::optional<int> fixed;
  std::optional<int> sameCountry;
  int sameContinent = 0;
  int otherContinent = 0;
  std::optional<int> unknownContinent;
  // A QSO between two different countries both in North America, where the rule says so (CQ WW's 2).
  std::optional<int> northAmericaOtherCountry;
};

// One kind of multiplier: each distinct key counts once.
struct MultiplierRule {
  enum class Kind {
    // The WPX prefix of the logged call.
    prefix,
    // The entity of the logged call, except entities of the `except` groups.
    dxcc,
    // The whole exchange the caller sent.
    exchange,
    // The value of one field of the exchange the caller sent.
    field,
  };
  Kind kind = Kind::dxcc;
  std::vector<StationGroup> except;
  ExchangeFieldKind field = ExchangeFieldKind::report;
  // Only for a station in (or outside) this group: each side of ARRL DX or JIDX counts its own.
  std::optional<StationGroup> stationIn;
  std::optional<StationGroup> stationNotIn;
};

// Who may work whom: everyone, or only QSOs where both (or at least one, or exactly one: the group and the
// rest of the world, as the two sides of ARRL DX) of the two stations are in a group. Callers who could not
// count are not heard.
struct WorkRule {
  enum class Kind { everyone, bothIn, eitherIn, across };
  Kind kind = Kind::everyone;
  StationGroup group = StationGroup::wve;
};

enum class ScoreFormula { pointsTimesMultipliers, qsosTimesMultipliers };

// A contest, as its file describes it: the settings, the start of a run and the scoring read it. Every
// contest, shipped or the operator's own, is one of these; the list keeps exactly one of each and they
// compare by identity.
class ContestDefinition {
 public:
  struct Rules {
    std::string id;
    std::string name;
    std::string exchangeLabel;
    std::vector<ExchangeChoice> exchange;
    PointsRule points;
    std::vector<MultiplierRule> multipliers;
    WorkRule workable;
    ScoreFormula score = ScoreFormula::pointsTimesMultipliers;
    // What a busted call costs in a contest that penalises it; without, a busted call is just incorrect.
    std::optional<int> bustedCallPenalty;
    // The band a run is worked on.
    RadioBand band = defaultRadioBand();
    // What the Cabrillo header's LOCATION says, where the sponsor's template asks for it: the station's
    // value of the first of these kinds his exchange holds, "DX" where it holds none; no LOCATION without.
    std::vector<ExchangeFieldKind> cabrilloLocation;
    // The file it was read from, as written: what a run's file carries, so that the run verifies where
    // the contest is not installed.
    std::string fileText;
  };

  explicit ContestDefinition(Rules rules) : _rules(std::move(rules)) {}
  ContestDefinition(const ContestDefinition&) = delete;
  ContestDefinition& operator=(const ContestDefinition&) = delete;

  [[nodiscard]] std::string_view id() const { return _rules.id; }
  [[nodiscard]] std::string_view name() const { return _rules.name; }
  [[nodiscard]] std::string_view exchangeLabel() const { return _rules.exchangeLabel; }
  [[nodiscard]] const RadioBand& band() const { return _rules.band; }
  [[nodiscard]] const Rules& rules() const { return _rules; }

  // Whether some station of the world sends an exchange and has a caller who sends one and whom he may work:
  // a contest without is no contest at all.
  [[nodiscard]] static bool someStationHasACaller(const Rules& rules);
  // What the station with this call sends; null when the contest is not open to it.
  [[nodiscard]] const ExchangeChoice* exchangeOf(std::string_view callsign, const dxcc::DxccManager& dxccManager) const;
  [[nodiscard]] MyExchangePlan myExchangePlan(const dxcc::DxccManager& dxccManager,
                                              const std::string& stationCallsign) const;
  // The one-character pattern the exchange input applies to each typed character.
  [[nodiscard]] std::string exchangeInputPattern() const;
  // Whether some station types his exchange as several values parted by blanks (Sweepstakes).
  [[nodiscard]] bool hasSeveralTypedValues() const;
  // Whether stations give a signal report (not in Sweepstakes or the NAQP).
  [[nodiscard]] bool sendsReport() const;
  // The most values a station says after the report (Sweepstakes: five, the call among them).
  [[nodiscard]] int mostSpokenValues() const;
  // Whether a QSO between the station and this caller counts (and so whether the caller is heard).
  [[nodiscard]] bool mayWork(std::string_view stationCallsign, std::string_view callerCallsign,
                             const dxcc::DxccManager& dxccManager) const;
  [[nodiscard]] int pointsFor(const db::QsoTableData& qso, const dxcc::DxccManager& dxccManager,
                              const std::string& stationCallsign) const;
  // The contest as a run plays it, for this station and its exchange configuration.
  [[nodiscard]] std::unique_ptr<ContestType> buildContestType(const dxcc::DxccManager& dxccManager,
                                                              const std::string& stationCallsign,
                                                              const StationExchangeConfig& config) const;

 private:
  Rules _rules;
};

}  // namespace voxtrel::contest_type
