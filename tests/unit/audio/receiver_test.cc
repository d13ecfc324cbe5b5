// SPDX-License-Identifier: GPL-3.0-or-later
// The SSB receiver between the air and the operator's ears: its channel and its AGC.
#include "audio/receiver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/audio_measures.h"

namespace voxtrel::audio {
namespace {

double rms(const std::vector<double>& samples, std::size_t from) {
  double sum = 0.0;
  for (std::size_t i = from; i < samples.size(); ++i) sum += samples[i] * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

// The channel's gain for a steady tone, in dB, once its start has died away.
double channelGainDb(double hz) {
  SsbChannel channel;
  std::vector<double> out;
  const PcmBuffer tone = voxtrel::testing::sine(hz, 10000.0, 0.5);
  for (std::size_t i = 0; i < sampleCount(tone); ++i) out.push_back(channel.process(sampleAt(tone, i)));
  return 20.0 * std::log10(rms(out, out.size() / 2) / (10000.0 / std::sqrt(2.0)));
}

TEST(ReceiverTest, TheChannelPassesTheVoiceBandAndCutsSteeplyOutsideIt) {
  struct Case {
    double hz;
    double atLeastDb;
    double atMostDb;
  };
  const Case cases[] = {
      {100.0, -200.0, -60.0}, {200.0, -200.0, -25.0}, {300.0, -4.0, 0.5},      {1000.0, -0.5, 0.5},
      {2000.0, -0.5, 0.5},    {2700.0, -4.0, 0.5},    {3300.0, -200.0, -12.0}, {5000.0, -200.0, -50.0},
  };
  for (const auto& c : cases) {
    const double gain = channelGainDb(c.hz);
    EXPECT_GE(gain, c.atLeastDb) << c.hz << " Hz";
    EXPECT_LE(gain, c.atMostDb) << c.hz << " Hz";
  }
}

// A weak signal comes up, a strong one comes down, and a full-scale burst never reaches the ceiling.
TEST(ReceiverTest, TheAgcBringsWeakAndStrongSignalsTogetherWithoutClipping) {
  const auto levelAfter = [](double amplitude) {
    Receiver receiver;
    std::vector<double> out;
    const PcmBuffer tone = voxtrel::testing::sine(1000.0, amplitude, 2.0);
    for (std::size_t i = 0; i < sampleCount(tone); ++i) out.push_back(receiver.process(sampleAt(tone, i)));
    return rms(out, out.size() / 2);
  };
  const double weak = levelAfter(1000.0);
  const double strong = levelAfter(30000.0);
  EXPECT_GT(weak, 1000.0 / std::sqrt(2.0) * 2.5);
  EXPECT_LT(strong, 30000.0 / std::sqrt(2.0) * 0.6);
  // 29.5 dB apart on the air, well under half that in the ears.
  EXPECT_LT(std::abs(20.0 * std::log10(strong / weak)), 14.0);

  Receiver receiver;
  float peak = 0.0f;
  // Quiet, then a sudden burst at full scale: the attack lags a few milliseconds behind it.
  for (double amplitude : {300.0, 32767.0}) {
    const PcmBuffer burst = voxtrel::testing::sine(800.0, amplitude, 0.5);
    for (std::size_t i = 0; i < sampleCount(burst); ++i) {
      peak = std::max(peak, std::abs(receiver.process(sampleAt(burst, i))));
    }
  }
  EXPECT_LT(peak, 32000.0f);
}

}  // namespace
}  // namespace voxtrel::audio
