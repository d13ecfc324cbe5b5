// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wav_conversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "audio/wav_to_pcm.h"

namespace voxtrel::audio {
namespace {

// Turns a WAV image into the program's 16-bit mono buffer, or throws with a message naming what
// stood in the way. wavToProgramPcm drives the work: the chunks are located, formatOf checks the
// header, mixedDown averages the channels, resampled changes the rate, and the result is scaled to
// 16 bits. Between decoding and that last step the samples are doubles with 1.0 as full scale, so
// precision is given up once, at the end. The decoding helpers test neither bounds nor format and
// rely on formatOf having run first.
constexpr std::uint16_t kIntegerFormat = 1;
constexpr std::uint16_t kFloatFormat = 3;
constexpr std::uint16_t kExtensibleFormat = 0xFFFE;
constexpr std::uint32_t kLowestRate = 8000;
// This limit also bounds the filter's cost: at 192,000 Hz resampled visits up to 257 input samples
// for one output sample.
constexpr std::uint32_t kHighestRate = 192000;
constexpr std::uint16_t kMostChannels = 8;
// Taps on each side of a resampled sample, at the lower of the two rates.
constexpr int kHalfWidth = 16;

// The caller must have made sure that `width` bytes, at most 4, stand at `offset`. The bytes 80 BB
// 00 00 give 0xBB80, a rate of 48,000.
std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < width; ++k) value |= static_cast<std::uint32_t>(bytes[offset + k]) << (8 * k);
  return value;
}

struct Format {
  std::uint16_t encoding = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
};

// The byte rate and block size at offsets 8 to 13 are passed over; mixedDown works out the frame
// size from the channels and bits instead.
Format formatOf(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 16) throw WavFormatError("Invalid WAV: the format chunk is too short");
  Format format{.encoding = static_cast<std::uint16_t>(littleEndian(chunk, 0, 2)),
                .channels = static_cast<std::uint16_t>(littleEndian(chunk, 2, 2)),
                .rate = littleEndian(chunk, 4, 4),
                .bits = static_cast<std::uint16_t>(littleEndian(chunk, 14, 2))};
  // An extensible header names its real encoding in the first two bytes of its sub-format.
  if (format.encoding == kExtensibleFormat) {
    if (chunk.size() < 26) throw WavFormatError("Invalid WAV: the format chunk is too short");
    format.encoding = static_cast<std::uint16_t>(littleEndian(chunk, 24, 2));
  }
  if (format.encoding != kIntegerFormat && format.encoding != kFloatFormat)
    throw WavFormatError("not PCM audio (WAV encoding " + std::to_string(format.encoding) + ")");
  const bool integerBits = format.encoding == kIntegerFormat &&
                           (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  // Past this test only five pairs of encoding and width remain. sampleValue depends on that: its
  // default case takes whatever is not 8, 16 or 24 bits wide to be 32.
  if (!integerBits && !(format.encoding == kFloatFormat && format.bits == 32))
    throw WavFormatError(std::to_string(format.bits) + "-bit " +
                         (format.encoding == kFloatFormat ? "floating-point" : "integer") + " samples");
  if (format.channels < 1 || format.channels > kMostChannels)
    throw WavFormatError(std::to_string(format.channels) + " channels");
  if (format.rate < kLowestRate || format.rate > kHighestRate)
    throw WavFormatError("a rate of " + std::to_string(format.rate) + " Hz");
  return format;
}

// One sample as a fraction of full scale.
double sampleValue(const Format& format, std::span<const std::uint8_t> data, std::size_t offset) {
  switch (format.bits) {
    case 8:
      // 8-bit WAV samples are unsigned, with silence at 128: 0 becomes -1.0 and 255 becomes about
      // 0.992.
      return (static_cast<double>(data[offset]) - 128.0) / 128.0;
    case 16:
      return static_cast<double>(static_cast<std::int16_t>(littleEndian(data, offset, 2))) / 32768.0;
    case 24: {
      // Moving the three bytes to the top of the word puts their sign in bit 31, so the shift back
      // extends it: 0x800000 becomes -8388608 and thus -1.0, not +1.0.
      const auto raw = static_cast<std::int32_t>(littleEndian(data, offset, 3) << 8);
      return static_cast<double>(raw >> 8) / 8388608.0;
    }
    default: {
      const std::uint32_t raw = littleEndian(data, offset, 4);
      if (format.encoding == kFloatFormat) {
        const double value = std::bit_cast<float>(raw);
        // A NaN or an infinity would spread through the filter into the output samples around it,
        // so it counts as silence.
        return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
      }
      return static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0;
    }
  }
}

// A trailing partial frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
// frames. formatOf has ruled out zero channels, so the frame size is never zero.
std::vector<double> mixedDown(const Format& format, std::span<const std::uint8_t> data) {
  const std::size_t width = format.bits / 8U;
  const std::size_t frameBytes = width * format.channels;
  const std::size_t frames = data.size() / frameBytes;
  std::vector<double> mono(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    double sum = 0;
    for (std::size_t channel = 0; channel < format.channels; ++channel)
      sum += sampleValue(format, data, frame * frameBytes + channel * width);
    mono[frame] = sum / format.channels;
  }
  return mono;
}

// The weight of an input sample `x` samples away from the filter's centre. The window falls from 1
// at the centre to 0.42 - 0.5 + 0.08 = 0 at the edge, so cutting off there leaves no step. The
// factor `cutoff` keeps the level: at 0.5 the curve spans twice as many samples, each weighing
// half.
double blackmanSinc(double x, double cutoff) {
  if (std::abs(x) >= kHalfWidth / cutoff) return 0.0;
  const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * x * cutoff / kHalfWidth) +
                        0.08 * std::cos(2.0 * std::numbers::pi * x * cutoff / kHalfWidth);
  const double arg = std::numbers::pi * x * cutoff;
  return window * cutoff * (arg == 0.0 ? 1.0 : std::sin(arg) / arg);
}

// Band-limited to the lower of the two rates, so a 48 kHz recording's highs do not fold back as noise.
std::vector<double> resampled(const std::vector<double>& input, std::uint32_t fromRate) {
  if (fromRate == static_cast<std::uint32_t>(kSampleRate)) return input;
  const double step = static_cast<double>(fromRate) / kSampleRate;
  // From 48,000 to 24,000 Hz the step is 2, the cutoff 0.5 and the reach 32 samples; from 8,000 Hz
  // the step is 1/3, the cutoff stays 1 and the reach is 16.
  const double cutoff = std::min(1.0, 1.0 / step);
  const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(input.size()) / step));
  const auto reach = static_cast<long>(std::ceil(kHalfWidth / cutoff));
  const auto last = static_cast<long>(input.size()) - 1;
  std::vector<double> output(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double centre = static_cast<double>(k) * step;
    const auto middle = static_cast<long>(std::floor(centre));
    double sum = 0;
    // Near either end the sum takes just the samples that exist, as if silence lay beyond the
    // clip.
    for (long j = std::max(0L, middle - reach); j <= std::min(last, middle + reach); ++j)
      sum += input[static_cast<std::size_t>(j)] * blackmanSinc(centre - static_cast<double>(j), cutoff);
    output[k] = sum;
  }
  return output;
}

}  // namespace

PcmBuffer wavToProgramPcm(std::span<const std::uint8_t> wav) {
  const WavChunks chunks = detail::_wavChunks(wav);
  if (!chunks.format) throw WavFormatError("Invalid WAV: no format chunk before the samples");
  const Format format = formatOf(*chunks.format);
  const auto mono = resampled(mixedDown(format, chunks.data), format.rate);
  PcmBuffer pcm(mono.size() * 2);
  // A full-scale 1.0 scales to 32768, one more than 16 bits can hold, and the filter may overshoot
  // as well, hence the clamp.
  for (std::size_t k = 0; k < mono.size(); ++k) setSample(pcm, k, clampToSample(mono[k] * 32768.0));
  return pcm;
}

}  // namespace voxtrel::audio
