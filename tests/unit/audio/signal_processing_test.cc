// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/pcm_fixtures.h"

#include <cmath>

#include "audio/mix_pileup.h"
#include "audio/noise_bed.h"
#include "audio/ssb_passband.h"
#include "common/session_random.h"
#include "training/training_difficulty.h"

namespace voxtrel::audio {
namespace {
using voxtrel::testing::tone;

// Levels are fractions of full scale, so 0.12 means 12 % of 32767. An empty buffer gives 0/0, a
// NaN that fails a nearness check.
double rmsOf(const PcmBuffer& pcm) {
  double sum = 0;
  for (std::size_t i = 0; i < sampleCount(pcm); ++i) sum += std::pow(sampleAt(pcm, i) / 32767.0, 2);
  return std::sqrt(sum / static_cast<double>(sampleCount(pcm)));
}

TEST(SsbNoiseShaperTest, CoefficientsAndCalibratedLevel) {
  // A low-pass passes DC at unity; a high-pass blocks it.
  auto low = Biquad::lowPass(0.5411961);
  auto high = Biquad::highPass();
  double lowOut = 0, highOut = 0;
  // Both filters carry state from call to call, so the constant input runs long enough for the
  // start to die away, and only the last output counts.
  for (int i = 0; i < 5000; ++i) {
    lowOut = low.process(1.0);
    highOut = high.process(1.0);
  }
  EXPECT_NEAR(lowOut, 1.0, 1e-9);
  EXPECT_NEAR(highOut, 0.0, 1e-6);

  SsbNoiseShaper shaper;
  Pcg32 random(77);
  double sum = 0;
  for (int i = 0; i < 48000; ++i) sum += std::pow(shaper._filter(random.nextDouble() * 2 - 1) * shaper.gain(), 2);
  EXPECT_NEAR(std::sqrt(sum / 48000), 0.258198889747, 0.01);
}

TEST(NoiseBedTest, SeededLevelledAndLoopable) {
  const auto bed = generateNoiseBedPcm(42, 0.3);
  // Two bytes a sample: 192,000 samples, or 8 seconds at 24 kHz.
  ASSERT_EQ(bed.size(), 384000U);
  EXPECT_EQ(bed, generateNoiseBedPcm(42, 0.3));
  const auto other = generateNoiseBedPcm(43, 0.3);
  EXPECT_NE(bed, other);
  EXPECT_NEAR(rmsOf(bed), 0.12, 0.002);
  EXPECT_NEAR(rmsOf(other), 0.12, 0.002);
  // The loop point joins like any two neighbouring samples do.
  double largestStep = 0;
  for (std::size_t i = 1; i < sampleCount(bed); ++i) {
    largestStep = std::max(largestStep, std::abs(double(sampleAt(bed, i)) - sampleAt(bed, i - 1)));
  }
  // Played in a loop, the last sample is followed by the first, so that step must be smaller than
  // the largest one inside the bed.
  EXPECT_LT(std::abs(double(sampleAt(bed, 0)) - sampleAt(bed, sampleCount(bed) - 1)), largestStep);
}

TEST(NoiseBedTest, CrashesOnlyWhenTheRateAsksForThem) {
  const auto quiet = generateNoiseBedPcm(5, 0.0);
  const auto stormy = generateNoiseBedPcm(5, 5.0);
  const auto peak = [](const PcmBuffer& pcm) {
    int top = 0;
    // Widened to int before the absolute value, since 32768 does not fit in 16 bits; a sample of
    // -32768 therefore fails the ceiling check below.
    for (std::size_t i = 0; i < sampleCount(pcm); ++i) top = std::max(top, std::abs(int(sampleAt(pcm, i))));
    return top;
  };
  // Band-limited white noise stays within a few RMS; crashes reach far beyond.
  EXPECT_LT(peak(quiet), 0.12 * 32767 * 6);
  // Both beds share seed 5, so only the crash rate differs between them.
  EXPECT_GT(peak(stormy), peak(quiet));
  EXPECT_LE(peak(stormy), 32767);
}

TEST(MixPileupTest, StaggerWeightsAndLimiting) {
  const auto first = tone(1000, 1000);
  // With no companions the first voice comes back unchanged, without the tanh curve.
  EXPECT_EQ(mixPileup(first, {}, 7200), first);
  const auto mixed = mixPileup(first, {tone(1000, 1000)}, 7200);
  // The companion starts at sample 7200 and lasts 1000, which leaves silence from 1000 to 7200.
  ASSERT_EQ(sampleCount(mixed), 8200U);
  EXPECT_EQ(sampleAt(mixed, 0), static_cast<std::int16_t>(std::round(std::tanh(1000.0 / 32768) * 32767)));
  EXPECT_EQ(sampleAt(mixed, 5000), 0);
  // The first companion is mixed at half weight: 1000 becomes 500 before the tanh.
  EXPECT_EQ(sampleAt(mixed, 7200), static_cast<std::int16_t>(std::round(std::tanh(500.0 / 32768) * 32767)));
  // The first voice and a half-weight companion alone reach tanh(1.5) * 32767, about 29,660, so
  // passing 30000 needs the second companion too.
  const auto loud = mixPileup(tone(100, 32767), {tone(100, 32767), tone(100, 32767)}, 0);
  for (std::size_t i = 0; i < sampleCount(loud); ++i) EXPECT_GT(sampleAt(loud, i), 30000);
  // The second companion starts at 2 * 100 and runs 500 samples, so the latest end, 700, sets the
  // length.
  const auto longCompanion = mixPileup(tone(10, 1), {tone(10, 1), tone(500, 1)}, 100);
  EXPECT_EQ(sampleCount(longCompanion), 700U);
}

}  // namespace
}  // namespace voxtrel::audio
