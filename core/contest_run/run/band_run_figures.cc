// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/band_run_figures.h"

#include <set>
#include <string>

#include "contest_run/world/band_on_air.h"

namespace voxtrel::contest_run {

// Turns a band run's event lists and its final band map into review figures, and tells whether a
// logged call came from a wrong spot. Stations are counted once through sets, pile-up calls once
// per event: three picks at one station add three to `pileupCalls` but one callsign to `called`.
training::BandRunReview bandRunFigures(const std::vector<training::TrainingRunEvent>& served,
                                       const std::vector<training::TrainingRunEvent>& other,
                                       const std::vector<BandMapEntry>& bandMap) {
  training::BandRunReview figures;
  std::set<std::string> heard, called;
  for (const auto& station : served) heard.insert(station.callsign);
  for (const auto& event : other) {
    if (event.type != kPickEvent) continue;
    called.insert(event.callsign);
    ++figures.pileupCalls;
    using Outcome = PickHappening::Outcome;
    // Each pick lands in exactly one of three buckets, so answered, to another and unheard add up
    // to `pileupCalls`; an unrecognised command counts as unheard.
    if (event.command == name(Outcome::operatorPicked)) {
      ++figures.pileupCallsAnswered;
    } else if (event.command == name(Outcome::other) || event.command == name(Outcome::partial)) {
      ++figures.pileupCallsToAnother;
    } else {
      ++figures.pileupCallsUnheard;
    }
  }
  figures.stationsHeard = static_cast<std::int64_t>(heard.size());
  for (const auto& call : heard) {
    if (!called.contains(call)) ++figures.heardNotCalled;
  }
  for (const auto& entry : bandMap)
    figures.bandMap.push_back({.hz = entry.hz, .call = entry.call, .kind = std::string(name(entry.kind))});
  return figures;
}

bool takenFromABustedSpot(const BandMap& map, const std::string& loggedCall, const std::string& trueCall) {
  // The lookup gives null for a call the map lacks.
  const BandMapEntry* spotted = map.find(loggedCall);
  return spotted != nullptr && spotted->kind == BandMapEntry::Kind::spot && loggedCall != trueCall;
}

}  // namespace voxtrel::contest_run
