// SPDX-License-Identifier: GPL-3.0-or-later
// A station heard off the receiver's frequency: his voice moved by the offset, fainter and thinner as it
// leaves the passband, and nothing of what falls into the other sideband.
#include "audio/sideband_shifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/pcm.h"
#include "audio/receiver.h"

namespace voxtrel::audio {
namespace {

// Three tones across a voice's band, none of them where another's shift or mirror image lands.
constexpr std::array<double, 3> kVoice{600.0, 1100.0, 1900.0};
constexpr double kAmplitude = 4000.0;
// One second after the filters settle: every tone below is a whole number of cycles in it.
constexpr std::size_t kSettle = 4800;
constexpr std::size_t kMeasured = 24000;

// The amplitude of `hz` in `samples` (Goertzel), in dB against each tone's own.
double levelDb(const std::vector<double>& samples, double hz) {
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kSampleRate);
  double s1 = 0.0, s2 = 0.0;
  for (const double x : samples) {
    const double s = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double amplitude =
      2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<double>(samples.size());
  return 20.0 * std::log10(std::max(amplitude, 1e-9) / kAmplitude);
}

// What the receiver lets through of the voice heard `offset` away.
std::vector<double> heard(double offset) {
  SidebandShifter shifter;
  shifter.setOffsetHz(offset);
  SsbChannel channel;
  std::vector<double> out;
  for (std::size_t i = 0; i < kSettle + kMeasured; ++i) {
    double voice = 0.0;
    for (const double hz : kVoice)
      voice += kAmplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRate);
    const double through = channel.process(shifter.process(voice));
    if (i >= kSettle) out.push_back(through);
  }
  return out;
}

TEST(SidebandShifter, EachOffsetMovesTheVoiceAndThePassbandShapesIt) {
  // Clear: within 1.5 dB of the tone sent. Thinner: between 3 and 30 dB down. Gone: more than 40 dB down
  // (the opposite sideband suppression of a good radio),
  // where a receiver that folded the other sideband back would hear it loud.
  struct Case {
    double offset;
    std::vector<double> clear;
    std::vector<double> thinner;
    std::vector<double> gone;
  };
  const std::vector<Case> cases{
      {0.0, {600.0, 1100.0, 1900.0}, {}, {}},
      {100.0, {700.0, 1200.0, 2000.0}, {}, {600.0, 1100.0, 1900.0}},
      {-100.0, {500.0, 1000.0, 1800.0}, {}, {600.0, 1100.0, 1900.0}},
      {300.0, {900.0, 1400.0, 2200.0}, {}, {600.0, 1100.0, 1900.0}},
      {-300.0, {800.0, 1600.0}, {300.0}, {600.0, 1100.0, 1900.0}},
      {1000.0, {1600.0, 2100.0}, {2900.0}, {600.0, 1100.0, 1900.0}},
      // 600 Hz goes 400 Hz below zero and 1,100 Hz to 100 Hz, below the passband.
      {-1000.0, {900.0}, {}, {400.0, 100.0, 600.0, 1100.0, 1900.0}},
      {2500.0, {}, {3100.0, 3600.0}, {600.0, 1100.0, 1900.0}},
      // All of it in the other sideband: not even its mirror images at 1,900, 1,400 and 600 Hz.
      {-2500.0, {}, {}, {1900.0, 1400.0, 600.0, 1100.0}},
  };
  for (const auto& c : cases) {
    const auto samples = heard(c.offset);
    for (const double hz : c.clear) EXPECT_NEAR(levelDb(samples, hz), 0.0, 1.5) << c.offset << " at " << hz;
    for (const double hz : c.thinner) {
      EXPECT_LT(levelDb(samples, hz), -3.0) << c.offset << " at " << hz;
      EXPECT_GT(levelDb(samples, hz), -30.0) << c.offset << " at " << hz;
    }
    for (const double hz : c.gone) EXPECT_LT(levelDb(samples, hz), -40.0) << c.offset << " at " << hz;
  }
}

TEST(SidebandShifter, ATuningMovesTheVoiceAtOnceWithoutABreak) {
  SidebandShifter shifter;
  std::vector<double> after;
  double largestStep = 0.0, previous = 0.0;
  constexpr std::size_t kRate = kSampleRate;
  for (std::size_t i = 0; i < 3 * kRate / 2; ++i) {
    // Retuned 250 Hz half a second in.
    if (i == kRate / 2) shifter.setOffsetHz(250.0);
    const double out =
        shifter.process(kAmplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kSampleRate));
    if (i > kSettle) largestStep = std::max(largestStep, std::abs(out - previous));
    previous = out;
    // From the retuning on, once the shifter's own delay has passed.
    if (i >= kRate / 2 + SidebandShifter::kDelay && after.size() < kMeasured) after.push_back(out);
  }
  EXPECT_NEAR(levelDb(after, 1250.0), 0.0, 1.0);
  EXPECT_LT(levelDb(after, 1000.0), -45.0);
  // A 1,250 Hz tone of this amplitude moves at most this far between two samples: no click.
  EXPECT_LT(largestStep, kAmplitude * 2.0 * std::numbers::pi * 1250.0 / kSampleRate * 1.05);
}

}  // namespace
}  // namespace voxtrel::audio
