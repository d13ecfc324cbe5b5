// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/training_profile.h"

#include <gtest/gtest.h>

#include "support/pcm_fixtures.h"

#include <cmath>
#include <numbers>

namespace voxtrel::training {
namespace {
using voxtrel::testing::tone;
using audio::PcmBuffer;

// Checks resampling and the seeded effects on synthetic clips whose results can be worked out by
// hand. The ramp's samples equal their index, wrapped at 20000 to fit 16 bits, and constant tones
// expose gain and fading. An effects object carries its fade from one apply() to the next, so the
// order of calls matters.
PcmBuffer ramp(std::size_t samples) {
  PcmBuffer pcm(samples * 2);
  for (std::size_t i = 0; i < samples; ++i) audio::setSample(pcm, i, static_cast<std::int16_t>(i % 20000));
  return pcm;
}

TEST(ResampleTest, Lengths) {
  EXPECT_EQ(audio::detail::_resampleLinear(ramp(24000), 1.0), ramp(24000));
  EXPECT_EQ(audio::detail::_resampleLinear(ramp(24000), 1.001), ramp(24000));
  // 24000 / 1.08 is 22222.2 and the fraction is dropped; the single sample below would shrink to
  // 0.85 but is kept.
  EXPECT_EQ(audio::sampleCount(audio::detail::_resampleLinear(ramp(24000), 1.08)), 22222U);
  EXPECT_EQ(audio::sampleCount(audio::detail::_resampleLinear(ramp(1), 1.18)), 1U);
  EXPECT_TRUE(audio::detail::_resampleLinear({}, 1.5).empty());
  const auto half = audio::detail::_resampleLinear(ramp(100), 2.0);
  // At factor 2, output sample 10 is read from input position 20.
  EXPECT_EQ(audio::sampleAt(half, 10), 20);
}

TEST(AudioTrainingEffectsTest, BeginnerChangesOnlyTheVolume) {
  AudioTrainingEffects unchanged(AudioTrainingProfile::fromDifficulty(1, TrainingDifficulty::beginner, 1.0));
  const auto input = ramp(5000);
  EXPECT_EQ(unchanged.apply(input), input);
  EXPECT_TRUE(unchanged.apply({}).empty());
  AudioTrainingEffects loud(AudioTrainingProfile::fromDifficulty(1, TrainingDifficulty::beginner, 1.2));
  const auto limited = loud.apply(tone(10, 32000));
  // 32000 * 1.2 is 38400, which has to stop at the 16-bit limit instead of wrapping round to a
  // negative sample.
  EXPECT_EQ(audio::sampleAt(limited, 0), 32767);
  EXPECT_EQ(audio::sampleAt(loud.apply(tone(10, -32000)), 0), -32768);
}

TEST(AudioTrainingEffectsTest, SameSeedSameOutputAndTheFadeContinuesAcrossClips) {
  const auto profile = AudioTrainingProfile::fromDifficulty(9, TrainingDifficulty::standard, 1.0);
  AudioTrainingEffects a(profile);
  AudioTrainingEffects b(profile);
  const auto clip = tone(24000, 10000);
  EXPECT_EQ(a.apply(clip), b.apply(clip));
  EXPECT_EQ(a.apply(clip), b.apply(clip));

  // Without noise the fade alone shapes a constant clip: its factor at the start of the second clip
  // follows the end of the first instead of starting over.
  AudioTrainingEffects fading(AudioTrainingProfile::fromDifficulty(3, TrainingDifficulty::standard, 1.0));
  const auto first = fading.apply(tone(24000, 20000));
  const auto second = fading.apply(tone(24000, 20000));
  const auto& p = parameters(TrainingDifficulty::standard);
  const double w = 2 * std::numbers::pi * p.fadingRateHz;
  // The speed factor 1.08 leaves 22222 samples of the first clip, so the fade has run 22222 /
  // 24000 of a second when the second begins.
  const double phase = std::fmod(22222.0 / 24000 * w, 2 * std::numbers::pi);
  const double expectedGain = 1 - (0.5 * std::sin(phase) + 0.5) * p.fadingDepth;
  // Voice noise is small (about 0.01 of full scale); the fade of 10 % dominates.
  EXPECT_NEAR(audio::sampleAt(second, 0), 20000 * expectedGain, 800);
  // The fade starts at phase 0, where the sine is 0 and half the depth applies: 19000 at 10 %.
  EXPECT_NEAR(audio::sampleAt(first, 0), 20000 * (1 - 0.5 * p.fadingDepth), 800);
}

}  // namespace
}  // namespace voxtrel::training
