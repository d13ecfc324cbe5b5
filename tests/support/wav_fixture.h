// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace voxtrel::testing {

// How a sound editor may have written a WAV file.
struct WavFormat {
  // 1 integer PCM, 3 floating point, 0xFFFE extensible (integer PCM inside).
  std::uint16_t encoding = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 24000;
  std::uint16_t bits = 16;
  // An odd-sized LIST chunk before the samples, with the pad byte RIFF asks for.
  bool oddListChunk = false;
};

// A WAV image of a sine of `hertz` at `amplitude` (a fraction of full scale), `seconds` long, in every
// channel.
[[nodiscard]] std::string sineWav(const WavFormat& format, double seconds, double hertz = 440.0,
                                  double amplitude = 0.5);

}  // namespace voxtrel::testing
