// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wav_fixture.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace voxtrel::testing {
namespace {

// Builds a whole WAV file in memory as a string. The samples and the fmt chunk are made first and
// joined afterwards, because each chunk's size stands ahead of its bytes and is known only once
// they exist. put appends the low bytes of an integer, lowest first, so put(out, 0x1234, 2) adds
// 0x34 and then 0x12.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

std::string sineWav(const WavFormat& format, double seconds, double hertz, double amplitude) {
  const auto frames = static_cast<std::size_t>(seconds * format.rate);
  const int width = format.bits / 8;
  std::string samples;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const double value =
        amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(frame) / format.rate);
    for (int channel = 0; channel < format.channels; ++channel) {
      if (format.encoding == 3) {
        put(samples, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
      } else if (format.bits == 8) {
        // Eight-bit samples are unsigned around 128: 0.5 gives 191.5, stored as 192.
        put(samples, static_cast<std::uint64_t>(std::lround(128.0 + value * 127.0)), 1);
      } else {
        const double scale = std::ldexp(1.0, format.bits - 1) - 1.0;
        // A negative sample wraps to two's complement in the cast, so its low `width` bytes are
        // already right.
        put(samples, static_cast<std::uint64_t>(std::llround(value * scale)), width);
      }
    }
  }
  std::string fmt;
  put(fmt, format.encoding, 2);
  put(fmt, format.channels, 2);
  put(fmt, format.rate, 4);
  put(fmt, static_cast<std::uint64_t>(format.rate) * format.channels * static_cast<std::uint64_t>(width), 4);
  put(fmt, static_cast<std::uint64_t>(format.channels * width), 2);
  put(fmt, format.bits, 2);
  if (format.encoding == 0xFFFE) {
    // The extension is 22 bytes: 2 of valid bits, 4 of channel mask and a 16-byte GUID.
    put(fmt, 22, 2);
    put(fmt, format.bits, 2);
    put(fmt, 0, 4);
    // The PCM sub-format's GUID begins with its format tag.
    put(fmt, 1, 2);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string body = "WAVE";
  body += "fmt ";
  put(body, fmt.size(), 4);
  body += fmt;
  if (format.oddListChunk) {
    body += "LIST";
    put(body, 5, 4);
    // The size stays 5 without the pad byte, which puts the next chunk on an even offset.
    body += std::string("INFOx", 5) + '\0';
  }
  body += "data";
  put(body, samples.size(), 4);
  body += samples;
  std::string wav = "RIFF";
  put(wav, body.size(), 4);
  return wav + body;
}

}  // namespace voxtrel::testing
