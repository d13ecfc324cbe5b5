// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/band.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::contest_run {

// Members are initialised in the order the class declares them, so _random must stay declared
// before _activity, whose constructor already draws from it.
Band::Band(const training::LifelikeRates& rates, training::TrainingMode mode, std::int64_t questionSeed)
    : _rates(rates),
      _mode(mode),
      _random(static_cast<std::uint64_t>(SessionRandom::_derive(questionSeed, "band"))),
      _activity(_random, rates.peakToLull) {}

// A probability of zero takes no draw at all, so switching a rate off or on shifts every later
// decision of the stream.
bool Band::chance(double probability) { return probability > 0.0 && _random.nextDouble() < probability; }

// A count of 0 gives 0 without a draw, which is no valid index: whoever indexes with the result
// checks for an empty list first.
std::size_t Band::pick(std::size_t count) {
  return count == 0 ? 0 : _random.nextBelow(static_cast<std::uint32_t>(count));
}

int Band::_mostCalling() const {
  return _mode == training::TrainingMode::pileup ? _rates.pileupMostCalling : _rates.runMostCalling;
}

double Band::_joiners() const {
  return _mode == training::TrainingMode::pileup ? _rates.pileupJoiners : _rates.runJoiners;
}

int Band::_poisson(double mean) {
  // Knuth's: few events per draw, so the product is short.
  const double limit = std::exp(-mean);
  // With a mean of 1 the limit is about 0.37: draws of 0.8, 0.6 and 0.5 give products of 0.8, 0.48
  // and 0.24, so the count is 2.
  int count = 0;
  for (double product = _random.nextDouble(); product > limit; product *= _random.nextDouble()) ++count;
  return count;
}

std::vector<std::string> Band::callingCalls() const {
  std::vector<std::string> calls;
  for (const auto& station : _calling) calls.push_back(station.call);
  return calls;
}

// The pointer goes into _calling and holds only until a station is added or erased there.
const BandStation* Band::station(const std::string& call) const {
  const auto found = std::ranges::find(_calling, call, &BandStation::call);
  return found == _calling.end() ? nullptr : &*found;
}

bool Band::isSlower(const std::string& call) const {
  const BandStation* found = station(call);
  // The same threshold as in failedTry, which announces the change; the two must move together.
  return found != nullptr && found->failedTries >= 2;
}

void Band::_join(double runMinutes, double expected, const Draw& draw) {
  int joining = _poisson(expected * _activity.at(runMinutes));
  // A frequency nobody calls on is a CQ into nothing; the next CQ always brings somebody.
  if (_calling.empty()) joining = std::max(joining, 1);
  // The cap comes after the minimum of one, so a full frequency takes nobody: the number is then
  // zero or less and the loop does not run.
  joining = std::min(joining, _mostCalling() - static_cast<int>(_calling.size()));
  for (int k = 0; k < joining; ++k) {
    const auto answer = draw();
    if (!answer) return;
    // A call that was drawn before uses up its turn, and nobody else is drawn in his place.
    if (!_seen.insert(answer->call).second) continue;
    // Patience is drawn from least to most, both included: 2 and 4 pick among three values, hence
    // the + 1.
    _calling.push_back({.call = answer->call,
                        .exchange = answer->exchange,
                        .patience = _rates.patienceLeast + static_cast<int>(pick(static_cast<std::size_t>(
                                                               _rates.patienceMost - _rates.patienceLeast + 1)))});
  }
}

// Counts down, reports, then erases. The report copies the calls, so it has to come before the
// stations are gone.
void Band::_callUnanswered(std::vector<BandHappening>& happened) {
  for (auto& station : _calling) --station.patience;
  for (const auto& station : _calling) {
    if (station.patience <= 0) happened.push_back({CallerBehaviour::gaveUp, station.call, ""});
  }
  std::erase_if(_calling, [](const BandStation& station) { return station.patience <= 0; });
}

std::vector<BandHappening> Band::open(double runMinutes, const Draw& draw) {
  std::vector<BandHappening> happened;
  // Nobody has called in vain yet, so no patience is taken here.
  _join(runMinutes, _joiners(), draw);
  return happened;
}

std::vector<BandHappening> Band::afterQso(const std::string& worked, double runMinutes, const Draw& draw) {
  std::vector<BandHappening> happened;
  if (const BandStation* done = station(worked)) {
    // Stored before the erase below, because `done` points into _calling.
    _worked.insert_or_assign(done->call, done->exchange);
    std::erase_if(_calling, [&](const BandStation& station) { return station.call == worked; });
  }
  // Runs once the worked station is out and before anyone joins, so newcomers keep their full
  // patience.
  _callUnanswered(happened);
  // A station worked earlier who did not get it in his log, or forgot, calls again now and then.
  if (static_cast<int>(_calling.size()) < _mostCalling() && chance(_rates.workedCallsAgain)) {
    std::vector<const std::pair<const std::string, std::string>*> candidates;
    for (const auto& entry : _worked) {
      // Neither the station just worked nor one who is calling already may come back, so no call
      // stands in _calling twice.
      if (entry.first != worked && station(entry.first) == nullptr) candidates.push_back(&entry);
    }
    if (!candidates.empty()) {
      const auto& [call, exchange] = *candidates[pick(candidates.size())];
      // Added directly and not through _join, which would turn him away because his call is in
      // _seen.
      _calling.push_back({.call = call, .exchange = exchange, .patience = _rates.patienceLeast, .workedBefore = true});
      happened.push_back({CallerBehaviour::calledAgain, call, ""});
    }
  }
  _join(runMinutes, _joiners(), draw);
  return happened;
}

std::vector<BandHappening> Band::unanswered(double runMinutes, const Draw& draw) {
  std::vector<BandHappening> happened;
  _callUnanswered(happened);
  // A CQ reaches some who were not listening before, fewer than a QSO's time brings.
  _join(runMinutes, _joiners() / 2.0, draw);
  return happened;
}

std::optional<BandHappening> Band::before(const std::string& call) {
  const BandStation* found = station(call);
  // The flag is set only on a station who came back through afterQso, so B4 to a first-time caller
  // changes nothing.
  if (found == nullptr || !found->workedBefore) return std::nullopt;
  std::erase_if(_calling, [&](const BandStation& station) { return station.call == call; });
  return BandHappening{CallerBehaviour::sentBefore, call, ""};
}

std::optional<BandHappening> Band::failedTry(const std::string& call) {
  const auto found = std::ranges::find(_calling, call, &BandStation::call);
  if (found == _calling.end()) return std::nullopt;
  // Equal to 2, not at least 2: the third failure still counts but is not announced again.
  if (++found->failedTries != 2) return std::nullopt;
  return BandHappening{CallerBehaviour::slower, call, ""};
}

}  // namespace voxtrel::contest_run
