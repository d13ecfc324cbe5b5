// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings as sound editors write them come out in the program's own format, at their pitch, length and
// level; what cannot be converted is refused saying what the file holds.
#include "audio/wav_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/wav_to_pcm.h"
#include "support/wav_fixture.h"

namespace voxtrel::audio {
namespace {

using testing::WavFormat;

PcmBuffer converted(const std::string& wav) {
  return wavToProgramPcm(std::span(reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size()));
}

double rms(const PcmBuffer& pcm) {
  double sum = 0;
  for (std::size_t k = 0; k < sampleCount(pcm); ++k) sum += std::pow(sampleAt(pcm, k) / 32768.0, 2);
  return std::sqrt(sum / static_cast<double>(sampleCount(pcm)));
}

std::size_t zeroCrossings(const PcmBuffer& pcm) {
  std::size_t crossings = 0;
  for (std::size_t k = 1; k < sampleCount(pcm); ++k) {
    if ((sampleAt(pcm, k - 1) < 0) != (sampleAt(pcm, k) < 0)) ++crossings;
  }
  return crossings;
}

TEST(WavConversionTest, EveryCommonFormatKeepsItsLengthPitchAndLevel) {
  struct Case {
    const char* name;
    WavFormat format;
  };
  const Case cases[] = {
      {"16-bit mono 24 kHz", {}},
      {"8-bit", {.bits = 8}},
      {"24-bit", {.bits = 24}},
      {"32-bit integer", {.bits = 32}},
      {"32-bit float", {.encoding = 3, .bits = 32}},
      {"stereo 48 kHz", {.channels = 2, .rate = 48000}},
      {"44.1 kHz", {.rate = 44100}},
      {"8 kHz", {.rate = 8000}},
      {"extensible 24-bit stereo 96 kHz", {.encoding = 0xFFFE, .channels = 2, .rate = 96000, .bits = 24}},
      {"odd LIST chunk before the samples", {.oddListChunk = true}},
  };
  for (const auto& [name, format] : cases) {
    const PcmBuffer pcm = converted(testing::sineWav(format, 0.5, 440.0, 0.5));
    EXPECT_NEAR(durationSeconds(pcm), 0.5, 0.002) << name;
    // A sine at half scale: its RMS is 0.354 of full scale, not the noise of misread bytes.
    EXPECT_NEAR(rms(pcm), 0.5 / std::sqrt(2.0), 0.02) << name;
    // 440 Hz for half a second crosses zero 440 times, at any rate it was recorded at.
    EXPECT_NEAR(static_cast<double>(zeroCrossings(pcm)), 440.0, 4.0) << name;
  }
}

TEST(WavConversionTest, WhatCannotBeConvertedIsRefusedSayingWhatItIs) {
  struct Case {
    WavFormat format;
    const char* message;
  };
  const Case cases[] = {
      {{.encoding = 2}, "not PCM audio (WAV encoding 2)"},
      {{.bits = 12}, "12-bit integer samples"},
      {{.encoding = 3, .bits = 64}, "64-bit floating-point samples"},
      {{.channels = 0}, "0 channels"},
      {{.rate = 4000}, "a rate of 4000 Hz"},
  };
  for (const auto& [format, message] : cases) {
    try {
      (void)converted(testing::sineWav(format, 0.1));
      ADD_FAILURE() << message << " was converted";
    } catch (const WavFormatError& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
}

}  // namespace
}  // namespace voxtrel::audio
