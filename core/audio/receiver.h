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
  std::array<Biquad, 8> _sections;
};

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
