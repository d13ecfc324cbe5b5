// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "audio/ssb_passband.h"

namespace voxtrel::audio {

// The 300–2,700 Hz channel of an SSB radio, with eighth-order Butterworth edges on both sides: what a
// receiver lets through, and what a transmitter sends (the operator hears his own voice through it).
// Runs on the audio thread: it neither allocates nor locks.
class SsbChannel {
 public:
  SsbChannel();
  [[nodiscard]] double process(double sample) noexcept {
    for (auto& section : _sections) sample = section.process(sample);
    return sample;
  }

 private:
  // A second-order section in transposed direct form II: the fewest operations per sample, which
  // matters at eight sections for every sample of the air.
  struct Section {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0;

    double process(double x) noexcept {
      const double y = b0 * x + s1;
      s1 = b1 * x - a1 * y + s2;
      s2 = b2 * x - a2 * y;
      return y;
    }
  };
  [[nodiscard]] static Section _section(const Biquad& biquad);

  std::array<Section, 8> _sections;
};

// A sample in 16-bit units, its few peaks above a knee bent into what is left below a ceiling short of full
// scale, so that nothing clips.
[[nodiscard]] double softLimit(double sample) noexcept;

// What an SSB receiver does to everything heard from the air: the channel, then an AGC that attacks
// within milliseconds and releases over a good part of a second, so the loudest signal sets the level and,
// when a weak caller is all there is, he comes up together with the noise around him. The output stays
// clear of full scale.
//
// Runs on the audio thread: it neither allocates nor locks. A fresh receiver starts from silence, so the
// same input gives the same output.
class Receiver {
 public:
  // One sample, in 16-bit units, through the channel and the AGC.
  [[nodiscard]] float process(float sample) noexcept;
  // The AGC's gain now (1 is unity), for tests.
  [[nodiscard]] double gain() const noexcept { return _gain; }

 private:
  SsbChannel _channel;
  double _envelope = 0.0;
  double _gain = 1.0;
};

}  // namespace voxtrel::audio
