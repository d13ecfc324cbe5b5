// SPDX-License-Identifier: GPL-3.0-or-later
// A caller's own voice: pitch and pace through SoundTouch, then his colour.
#include "audio/voice_variation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/audio_measures.h"

namespace voxtrel::audio {
namespace {

// A steady voiced sound at 150 Hz with its first harmonics, as a vowel would have them.
PcmBuffer vowel() {
  // The buffer counts bytes, two to a sample, so this holds one second of sound.
  PcmBuffer pcm(2 * kSampleRate);
  for (std::size_t i = 0; i < sampleCount(pcm); ++i) {
    double value = 0.0;
    for (int harmonic = 1; harmonic <= 6; ++harmonic) {
      // The harmonics fall off as 6000, 3000, 2000, 1500, 1200 and 1000, which add up to 14700 at
      // most, so the clamp below never clips the wave.
      value += 6000.0 / harmonic *
               std::sin(2.0 * std::numbers::pi * 150.0 * harmonic * static_cast<double>(i) / kSampleRate);
    }
    setSample(pcm, i, clampToSample(value));
  }
  return pcm;
}

TEST(VoiceVariationTest, PitchAndPaceMoveAsAsked) {
  struct Case {
    double semitones;
    double tempo;
  };
  const PcmBuffer original = vowel();
  const double originalPitch = voxtrel::testing::fundamentalHz(original);
  // The later ratios divide by this measurement, so the test stops here if the pitch meter
  // misreads the plain vowel.
  ASSERT_NEAR(originalPitch, 150.0, 3.0);
  for (const Case c : {Case{4.0, 1.0}, Case{-4.0, 1.0}, Case{0.0, 1.12}, Case{2.5, 0.9}}) {
    const PcmBuffer varied = applyVoiceVariation(original, {.pitchSemitones = c.semitones, .tempo = c.tempo});
    const double ratio = voxtrel::testing::fundamentalHz(varied) / originalPitch;
    // Twelve times the base-two logarithm turns a frequency ratio into semitones: 4 semitones up
    // is a ratio of about 1.26, or 150 Hz to 189 Hz.
    EXPECT_NEAR(12.0 * std::log2(ratio), c.semitones, 0.4) << c.semitones << " " << c.tempo;
    // Tempo divides the length: at 1.12 one second becomes about 0.893 s, and multiplying back
    // gives 1.
    EXPECT_NEAR(durationSeconds(varied) * c.tempo, durationSeconds(original), 0.1) << c.semitones << " " << c.tempo;
  }
}

TEST(VoiceVariationTest, TheSameVoiceTwiceIsTheSameSamples) {
  const VoiceVariation voice{
      .pitchSemitones = 3.1, .tempo = 1.05, .brightness = 0.4, .resonanceHz = 1500.0, .resonanceDb = 4.0};
  EXPECT_EQ(applyVoiceVariation(vowel(), voice), applyVoiceVariation(vowel(), voice));
  EXPECT_TRUE(applyVoiceVariation({}, voice).empty());
}

}  // namespace
}  // namespace voxtrel::audio
