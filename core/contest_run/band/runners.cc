// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/runners.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace voxtrel::contest_run {
namespace {

// Runners keep clear of the segment's edges: half an SSB channel and a little.
constexpr std::int64_t kEdgeHz = 2'000;
// Bounds the search in _freeFrequency: after this many rejected places it returns nothing, and
// then no new runner goes on, or one about to move stops instead.
constexpr int kPlacingTries = 24;
// Most runners settle beside another, the way a band fills from where the activity is.
constexpr double kBesideAnother = 0.9;

}  // namespace

std::string_view name(RunnerHappening::Kind kind) {
  switch (kind) {
    case RunnerHappening::Kind::started:
      return "started";
    case RunnerHappening::Kind::moved:
      return "moved";
    case RunnerHappening::Kind::stopped:
      return "stopped";
  }
  return "started";
}

// Nothing is counted as the run goes: the number follows from the time alone. With sinceSeconds
// 100 and secondsPerQso 30, second 175 gives floor(75 / 30) = 2 finished QSOs. At or before his
// start it is 0.
int Runner::qsosAt(double seconds) const {
  if (seconds <= sinceSeconds) return 0;
  return static_cast<int>(std::floor((seconds - sinceSeconds) / secondsPerQso));
}

// With the same numbers, second 175 lies in the cycle that began at 100 + 30 * 2 = 160. For a time
// before his start the result is sinceSeconds itself.
double Runner::cycleStart(double seconds) const { return sinceSeconds + secondsPerQso * std::max(0, qsosAt(seconds)); }

// Each cycle opens with the CQ, then the listening, and the rest is work. In a cycle begun at 160,
// second 162 is cq, 164 is listening and 165 onward is working, up to the next cycle. A time
// before his start gives a negative offset and so reads as cq.
Runner::Phase Runner::phaseAt(double seconds) const {
  const double into = seconds - cycleStart(seconds);
  if (into < kCqSeconds) return Phase::cq;
  if (into < kCqSeconds + kListeningSeconds) return Phase::listening;
  return Phase::working;
}

// Members are initialised in the order the class declares them, so _random must stay declared
// before _activity, which is built from it.
RunnerBand::RunnerBand(const Setup& setup)
    : _setup(setup), _random(static_cast<std::uint64_t>(setup.seed)), _activity(_random, setup.rates.peakToLull) {}

// Scales the density to the band's width, then by the activity, which is read in minutes. With 40
// runners per 200 kHz, a 300 kHz segment and an activity of 0.5, it wants 40 * 300 / 200 * 0.5 =
// 30. The result is a fraction, not a whole count.
double RunnerBand::wanted(std::int64_t second) const {
  const double widthKhz = _setup.band.phoneHighKhz - _setup.band.phoneLowKhz;
  return _setup.rates.runnersPer200Khz * widthKhz / 200.0 * _activity.at(static_cast<double>(second) / 60.0);
}

// A jump from second 10 to 40 takes the same thirty steps as thirty separate calls, so the
// caller's pace does not alter the draws. Once the band is open, a `second` that is not later than
// the current one changes nothing and returns an empty list.
std::vector<RunnerHappening> RunnerBand::advanceTo(std::int64_t second, const Band::Draw& draw) {
  std::vector<RunnerHappening> happened;
  if (_second < 0) {
    // The band as the run opens: as busy as its activity is then.
    _second = 0;
    const auto opening = static_cast<int>(std::lround(wanted(0)));
    for (int k = 0; k < opening && _drawn; ++k) {
      auto station = draw();
      if (!station) {
        // Remembered for the rest of the run: once `draw` has no station to give it is not asked
        // again, and the band can then only shrink or move about.
        _drawn = false;
        break;
      }
      const auto hz = _freeFrequency();
      // With no room left the opening ends early, and the station just drawn is neither put on nor
      // reported.
      if (!hz) break;
      _start(Runner{.call = station->call, .exchange = station->exchange, .hz = *hz}, 0, true);
      happened.push_back({.kind = RunnerHappening::Kind::started, .call = station->call, .hz = *hz});
    }
  }
  while (_second < second) _step(++_second, draw, happened);
  return happened;
}

// Runners whose stay is over are dealt with first, so the places they leave count as missing when
// a newcomer is considered. At most one newcomer starts per second.
void RunnerBand::_step(std::int64_t second, const Band::Draw& draw, std::vector<RunnerHappening>& happened) {
  const auto now = static_cast<double>(second);
  // The index moves on only past a runner who stays. After an erase the next one has slid into
  // place k, so stepping on would skip him.
  for (std::size_t k = 0; k < _runners.size();) {
    Runner& runner = _runners[k];
    if (runner.qsosAt(now) < runner.qsosStaying) {
      ++k;
      continue;
    }
    const std::int64_t from = runner.hz;
    // On a band getting quieter, those whose stay is over go; while it is as busy as ever, some move.
    const bool quieter = static_cast<double>(_runners.size()) > wanted(second);
    // The draw stands first in the condition so that it is made whether or not the band is getting
    // quieter; swapping the operands would shift every later draw.
    if (_random.nextDouble() < _setup.rates.moves && !quieter) {
      // He is taken out before the search so that his old place does not block the new one. The
      // erase leaves `runner` referring to a different element or none, so only `moving` and
      // `from` may be used after it.
      Runner moving = std::move(runner);
      _runners.erase(_runners.begin() + static_cast<std::ptrdiff_t>(k));
      if (const auto hz = _freeFrequency()) {
        moving.hz = *hz;
        happened.push_back(
            {.kind = RunnerHappening::Kind::moved, .call = moving.call, .hz = *hz, .fromHz = from, .atSecond = second});
        // This inserts into the list being walked, so the loop may meet him or an earlier runner
        // again. That does no harm: his count restarts at 0, below any stay of at least one QSO.
        _start(std::move(moving), second, false);
        continue;
      }
      happened.push_back({.kind = RunnerHappening::Kind::stopped, .call = moving.call, .hz = from, .atSecond = second});
      continue;
    }
    happened.push_back({.kind = RunnerHappening::Kind::stopped, .call = runner.call, .hz = from, .atSecond = second});
    _runners.erase(_runners.begin() + static_cast<std::ptrdiff_t>(k));
  }
  // New runners fill what the activity wants within some twenty seconds.
  const double missing = wanted(second) - static_cast<double>(_runners.size());
  // The chance each second grows with the gap: 5 missing gives 5 / 20 = 0.25. When nothing is
  // missing or the stations have run out, the test stops early and no random number is used.
  if (missing <= 0.0 || !_drawn || _random.nextDouble() >= missing / 20.0) return;
  auto station = draw();
  if (!station) {
    _drawn = false;
    return;
  }
  const auto hz = _freeFrequency();
  if (!hz) return;
  _start(Runner{.call = station->call, .exchange = station->exchange, .hz = *hz}, second, true);
  happened.push_back({.kind = RunnerHappening::Kind::started, .call = station->call, .hz = *hz, .atSecond = second});
}

void RunnerBand::_start(Runner runner, std::int64_t second, bool fresh) {
  const auto& rates = _setup.rates;
  runner.sinceSeconds = static_cast<double>(second);
  // A rate of 120 QSOs an hour becomes 30 seconds per QSO. The lowest rate must be above zero.
  runner.secondsPerQso = 3600.0 / _random.nextBetween(rates.leastQsosPerHour, rates.mostQsosPerHour);
  // The + 1 makes the upper limit reachable: limits of 5 and 20 give 5 plus a number from 0 to 15.
  runner.qsosStaying = rates.leastQsosStaying + static_cast<int>(_random.nextBelow(static_cast<std::uint32_t>(
                                                    rates.mostQsosStaying - rates.leastQsosStaying + 1)));
  // Where his callers are heard from does not change when he moves.
  if (fresh && _random.nextDouble() >= rates.callersInSkip) runner.callersDb = _random.nextBetween(6.0, 20.0);
  // Inserting at the upper bound keeps the list sorted by frequency, which runners() promises and
  // nearest() uses to settle ties.
  const auto at = std::ranges::upper_bound(_runners, runner.hz, {}, &Runner::hz);
  _runners.insert(at, std::move(runner));
}

// Only proposes a place; nothing is reserved until _start inserts a runner there.
std::optional<std::int64_t> RunnerBand::_freeFrequency() {
  const std::int64_t low = std::int64_t{_setup.band.phoneLowKhz} * 1000 + kEdgeHz;
  const std::int64_t high = std::int64_t{_setup.band.phoneHighKhz} * 1000 - kEdgeHz;
  for (int tries = 0; tries < kPlacingTries; ++tries) {
    const bool closer = _random.nextDouble() < _setup.rates.closer;
    const double spacing = closer ? _random.nextBetween(1'000.0, 2'500.0) : _random.nextBetween(2'500.0, 5'000.0);
    std::int64_t hz = 0;
    // An empty band is tested first, since there is no neighbour to choose and nextBelow would be
    // asked for a number below 0.
    if (!_runners.empty() && _random.nextDouble() < kBesideAnother) {
      const Runner& beside = _runners[_random.nextBelow(static_cast<std::uint32_t>(_runners.size()))];
      hz = beside.hz + (_random.nextDouble() < 0.5 ? -1 : 1) * static_cast<std::int64_t>(spacing);
    } else {
      hz = low + static_cast<std::int64_t>(_random.nextDouble() * static_cast<double>(high - low));
    }
    // Runners tune to the nearest 100 Hz, as a radio's display reads.
    hz = (hz + 50) / 100 * 100;
    if (hz < low || hz > high) continue;
    // Starting from the largest value lets the first runner pass the spacing test, as he has no
    // neighbour.
    std::int64_t nearestHz = std::numeric_limits<std::int64_t>::max();
    for (const auto& other : _runners) nearestHz = std::min(nearestHz, std::abs(other.hz - hz));
    // Rounding can bring him nearer than the spacing drawn. A spacing of 2540 Hz above 7,100,000
    // rounds to 7,102,500, only 2500 Hz away, and the 100 Hz of slack still accepts it.
    if (static_cast<double>(nearestHz) + 100.0 >= spacing) return hz;
  }
  return std::nullopt;
}

// The pointer leads into the list itself, so it must not be kept across advanceTo, which inserts
// and erases.
const Runner* RunnerBand::find(const std::string& call) const {
  const auto found = std::ranges::find(_runners, call, &Runner::call);
  return found == _runners.end() ? nullptr : &*found;
}

// A runner exactly `reachHz` away still counts. Of two equally near, the lower in frequency wins,
// because only a strictly smaller distance replaces the best. The pointer is as short-lived as the
// one from find().
const Runner* RunnerBand::nearest(std::int64_t hz, std::int64_t reachHz) const {
  const Runner* best = nullptr;
  for (const auto& runner : _runners) {
    const std::int64_t off = std::abs(runner.hz - hz);
    if (off <= reachHz && (best == nullptr || off < std::abs(best->hz - hz))) best = &runner;
  }
  return best;
}

}  // namespace voxtrel::contest_run
