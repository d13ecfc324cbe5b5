// SPDX-License-Identifier: GPL-3.0-or-later
// The voices of on-air sound drawn from the run's seed: each caller his own, and pile-ups as the air
// brings them.
#include "contest_run/world/on_air_voices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace voxtrel::contest_run {
namespace {

using training::TrainingDifficulty;

// Checks the spread of what OnAirVoices draws. One test asks for the voices of 60 numbered
// callers, K0AB to K59AB, from objects with equal and different seeds; the other draws 40 pile-ups
// per difficulty and measures start times, levels and repeated calls. The seeds are fixed, so the
// counted thresholds give the same result on each run.
std::string callNumber(int k) { return "K" + std::to_string(k) + "AB"; }

TEST(OnAirVoicesTest, EachCallerKeepsHisVoiceAndTheSetsCallersSpreadOverTheRange) {
  OnAirVoices voices(77, TrainingDifficulty::standard);
  OnAirVoices again(77, TrainingDifficulty::standard);
  OnAirVoices otherSeed(78, TrainingDifficulty::standard);
  double lowest = 0.0;
  double highest = 0.0;
  // Far outside the pitch range, so the first caller, who has nobody before him, passes the gap
  // check.
  double previous = 100.0;
  int differFromOtherSeed = 0;
  for (int k = 0; k < 60; ++k) {
    const audio::VoiceVariation voice = voices.voiceOf(callNumber(k), "US");
    EXPECT_EQ(voices.voiceOf(callNumber(k), "US"), voice) << "the same caller speaks alike all run";
    // This object is asked once per caller and voices twice. If a repeated question used up a
    // draw, the two would part from the next caller on.
    EXPECT_EQ(again.voiceOf(callNumber(k), "US"), voice) << "the same seed gives the same voices";
    if (!(otherSeed.voiceOf(callNumber(k), "US") == voice)) ++differFromOtherSeed;
    EXPECT_LE(std::abs(voice.pitchSemitones), OnAirVoices::kPitchSpread);
    EXPECT_GE(std::abs(voice.pitchSemitones - previous), OnAirVoices::kConsecutiveGap) << "caller " << k;
    EXPECT_GE(voice.tempo, 0.9);
    EXPECT_LE(voice.tempo, 1.12);
    previous = voice.pitchSemitones;
    lowest = std::min(lowest, voice.pitchSemitones);
    highest = std::max(highest, voice.pitchSemitones);
  }
  // Both extremes start at 0, so at least one caller must reach -4 semitones and another +4.
  EXPECT_LE(lowest, -4.0);
  EXPECT_GE(highest, 4.0);
  EXPECT_EQ(differFromOtherSeed, 60);
}

TEST(OnAirVoicesTest, APileUpSpreadsItsCallersOverTimeAndLevel) {
  const std::vector<std::string> calls{"K1AB", "DL2CD", "JA3EF", "G4GH"};
  // Four buffers of equal length, 9600 bytes each; one that comes back longer is counted below as
  // a companion calling twice.
  const std::vector<audio::PcmBuffer> voices(4, audio::PcmBuffer(2 * 4800, 1));
  for (const auto difficulty : {TrainingDifficulty::standard, TrainingDifficulty::advanced}) {
    OnAirVoices onAir(5, difficulty);
    int twice = 0;
    int trueCallerNotLoudest = 0;
    for (int pileup = 0; pileup < 40; ++pileup) {
      const std::vector<audio::PileupVoice> heard = onAir.pileup(calls, voices);
      ASSERT_EQ(heard.size(), calls.size());
      std::size_t earliest = heard[0].start;
      double loudestCompanion = 0.0;
      for (std::size_t k = 0; k < heard.size(); ++k) {
        earliest = std::min(earliest, heard[k].start);
        EXPECT_LE(heard[k].start, static_cast<std::size_t>(OnAirVoices::kLatestStartSeconds * audio::kSampleRate));
        // Gain 1.0 is 0 dB and 0.5 is about -6 dB.
        const double db = 20.0 * std::log10(heard[k].gain);
        if (k == 0) {
          EXPECT_LE(db, 0.0);
          // Outside advanced both bounds are 0, which pins the true caller to full level.
          EXPECT_GE(db, difficulty == TrainingDifficulty::advanced ? -8.0 : 0.0);
          continue;
        }
        EXPECT_GE(db, -12.0);
        EXPECT_LE(db, -2.0);
        loudestCompanion = std::max(loudestCompanion, heard[k].gain);
        if (heard[k].pcm.size() > voices[k].size()) ++twice;
      }
      EXPECT_EQ(earliest, 0U) << "the first voice starts at once";
      if (loudestCompanion > heard[0].gain) ++trueCallerNotLoudest;
    }
    EXPECT_GT(twice, 10) << "some companions call twice";
    if (difficulty == TrainingDifficulty::advanced) {
      // In advanced the caller may drop to -8 dB while a companion may reach -2 dB, so he is
      // sometimes drowned out. In standard he stays at 0 dB, above them.
      EXPECT_GT(trueCallerNotLoudest, 0);
    } else {
      EXPECT_EQ(trueCallerNotLoudest, 0);
    }
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
