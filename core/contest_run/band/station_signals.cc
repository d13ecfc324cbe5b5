// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/station_signals.h"

#include <cmath>
#include <numbers>

#include "contest_run/band/polar_path.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {
namespace {

constexpr int kFadePaths = 6;

}  // namespace

StationSignals::StationSignals(std::int64_t questionSeed, const training::LifelikeRates& rates,
                               std::optional<std::int64_t> stationZone, ZoneOf zoneOf)
    : _seed(questionSeed), _rates(rates), _stationZone(stationZone), _zoneOf(std::move(zoneOf)) {}

// Drawn at the first request and kept. The returned reference stays good as other calls are added,
// because a std::map does not move its elements.
const audio::StationSignal& StationSignals::of(const std::string& call) {
  if (const auto found = _signals.find(call); found != _signals.end()) return found->second;
  // Seeding from the call makes the result independent of the order in which stations are asked
  // for.
  Pcg32 random(static_cast<std::uint64_t>(SessionRandom::_derive(_seed, "signal:" + call)));
  audio::StationSignal signal;
  // Two crowds, the loud and the weak, and a few between them.
  const double spread = _rates.signalSpreadDb;
  const double crowd = random.nextDouble();
  // With a spread of 20 dB, 45% fall between -4 and 0 dB, 45% between -20 and -14, and the
  // remaining 10% between -14 and -4.
  if (crowd < 0.45) {
    signal.gainDb = random.nextBetween(-0.2, 0.0) * spread;
  } else if (crowd < 0.9) {
    signal.gainDb = random.nextBetween(-1.0, -0.7) * spread;
  } else {
    signal.gainDb = random.nextBetween(-0.7, -0.2) * spread;
  }
  // The paths' Doppler shifts spread as from every direction around a moving scatterer, their largest
  // one over the fading period.
  const double period = random.nextBetween(2.0, 15.0);
  for (int k = 0; k < kFadePaths; ++k) {
    // The cosine lies between -1 and 1, so a period of 5 s gives shifts from -0.2 to 0.2 Hz.
    signal.fadePaths.push_back({.hz = std::cos(random.nextBetween(0.0, std::numbers::pi)) / period,
                                .phase = random.nextBetween(0.0, 2.0 * std::numbers::pi)});
  }
  signal.deepestFadeDb = 20.0;
  const std::optional<std::int64_t> zone = _zoneOf ? _zoneOf(call) : std::nullopt;
  // Both zones must be known. These draws come last, so having flutter or not leaves the strength
  // and fading unchanged.
  if (_rates.polarFlutter && _stationZone && zone && isPolarPath(*_stationZone, *zone)) {
    signal.flutterHz = random.nextBetween(8.0, 16.0);
    signal.flutterDepth = random.nextBetween(0.3, 0.6);
  }
  return _signals.emplace(call, std::move(signal)).first->second;
}

}  // namespace voxtrel::contest_run
