// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/station_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "contest_run/band/polar_path.h"

namespace voxtrel::contest_run {
namespace {

// The shares are checked over 2,000 calls rather than call by call, since each station's strength
// is drawn from the seed and only the spread is fixed.
TEST(StationSignalsTest, ManyLoudManyWeakFewBetweenAndEachStationAlwaysHisOwn) {
  StationSignals signals(5, training::lifelikeRates(training::TrainingDifficulty::standard), std::nullopt, nullptr);
  int loud = 0, weak = 0, between = 0;
  constexpr int kStations = 2000;
  for (int k = 0; k < kStations; ++k) {
    const std::string call = "K" + std::to_string(k) + "X";
    const audio::StationSignal signal = signals.of(call);
    // Asked twice, a call must give an equal signal, or a station would change strength between
    // two overs.
    EXPECT_EQ(signals.of(call), signal);
    ASSERT_GE(signal.gainDb, -20.0);
    ASSERT_LE(signal.gainDb, 0.0);
    (signal.gainDb > -4.0 ? loud : (signal.gainDb < -14.0 ? weak : between))++;
    EXPECT_EQ(signal.flutterDepth, 0.0) << "no flutter where the difficulty has none";
  }
  // With 2,000 stations the limits are more than 700 loud, more than 700 weak and fewer than 300
  // between.
  EXPECT_GT(loud, kStations * 35 / 100);
  EXPECT_GT(weak, kStations * 35 / 100);
  EXPECT_LT(between, kStations * 15 / 100);
  // Another run's seed, another band.
  StationSignals other(6, training::lifelikeRates(training::TrainingDifficulty::standard), std::nullopt, nullptr);
  EXPECT_NE(other.of("K1X"), signals.of("K1X"));
}

TEST(StationSignalsTest, TheSignalFadesOnItsOwnButNeverBelowItsFloor) {
  StationSignals signals(8, training::lifelikeRates(training::TrainingDifficulty::advanced), std::nullopt, nullptr);
  const audio::StationSignal signal = signals.of("DL1ABC");
  // Decibels become an amplitude factor here, hence the division by 20: -20 dB is 0.1 and 0 dB is
  // 1.
  const double mean = std::pow(10.0, signal.gainDb / 20.0);
  double lowest = 1e9, highest = 0.0;
  // 12,000 looks, one every 10 ms, so that short dips are not stepped over.
  for (int ms = 0; ms < 120'000; ms += 10) {
    const double gain = audio::stationSignalGain(signal, ms / 1000.0);
    lowest = std::min(lowest, gain);
    highest = std::max(highest, gain);
  }
  // The floor is relative to the station's own mean, not to full scale. The factor 0.999 leaves
  // room for rounding.
  EXPECT_GE(lowest, mean * std::pow(10.0, -signal.deepestFadeDb / 20.0) * 0.999);
  EXPECT_GT(highest / lowest, 3.0) << "two minutes of a faded path rise and fall by 10 dB and more";
  // A buffer takes the gain of its moment.
  const audio::PcmBuffer tone = [] {
    // The buffer takes two elements for each of its 2,400 samples.
    audio::PcmBuffer pcm(2 * 2400);
    for (std::size_t k = 0; k < 2400; ++k) audio::setSample(pcm, k, 10'000);
    return pcm;
  }();
  const audio::PcmBuffer faded = audio::applyStationSignal(tone, signal, 30.0);
  // The first sample falls exactly at the start time of 30 seconds, so it takes that moment's
  // gain. One unit of slack covers rounding to a whole sample value.
  EXPECT_NEAR(audio::sampleAt(faded, 0), 10'000 * audio::stationSignalGain(signal, 30.0), 1.0);
}

TEST(StationSignalsTest, CallersOnPolarPathsFlutterWhereTheDifficultyHasIt) {
  struct Case {
    std::int64_t from, to;
    bool polar;
  };
  // Western Europe to the US west coast and Japan to the US east coast go over the north; Europe to Africa
  // and within the Americas do not.
  for (const auto& [from, to, polar] : {Case{14, 3, true}, Case{25, 5, true}, Case{15, 38, false}, Case{4, 8, false},
                                        Case{14, 33, false}, Case{40, 14, true}, Case{0, 5, false}}) {
    EXPECT_EQ(isPolarPath(from, to), polar) << from << " to " << to;
    // The answer may not depend on which end is named first.
    EXPECT_EQ(isPolarPath(to, from), polar) << to << " to " << from;
  }
  // JA1X is in zone 25 and any other call in zone 8. Seen from the operator's zone 5, the first
  // path is polar and the second is not.
  const auto zoneOf = [](const std::string& call) -> std::optional<std::int64_t> { return call == "JA1X" ? 25 : 8; };
  StationSignals advanced(1, training::lifelikeRates(training::TrainingDifficulty::advanced), 5, zoneOf);
  EXPECT_GT(advanced.of("JA1X").flutterDepth, 0.0);
  EXPECT_GT(advanced.of("JA1X").flutterHz, 5.0);
  EXPECT_EQ(advanced.of("HI8X").flutterDepth, 0.0);
  // Seed, zone and path are the same as before, so only the difficulty's rates can remove the
  // flutter.
  StationSignals standard(1, training::lifelikeRates(training::TrainingDifficulty::standard), 5, zoneOf);
  EXPECT_EQ(standard.of("JA1X").flutterDepth, 0.0);
}

}  // namespace
}  // namespace voxtrel::contest_run
