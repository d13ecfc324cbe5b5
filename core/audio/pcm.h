// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel::audio {

// All audio inside the program: signed 16-bit little-endian mono samples at 24,000 per second, no header.
using PcmBuffer = std::vector<std::uint8_t>;

constexpr int kSampleRate = 24000;

[[nodiscard]] inline std::size_t sampleCount(const PcmBuffer& pcm) { return pcm.size() / 2; }

[[nodiscard]] inline std::int16_t sampleAt(const PcmBuffer& pcm, std::size_t index) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[2 * index] | (pcm[2 * index + 1] << 8)));
}

inline void setSample(PcmBuffer& pcm, std::size_t index, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  pcm[2 * index] = static_cast<std::uint8_t>(bits & 0xFF);
  pcm[2 * index + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// The samples of a buffer, as the mixer takes them.
[[nodiscard]] std::vector<std::int16_t> toSamples(const PcmBuffer& pcm);

// Rounded to the nearest integer and limited to the 16-bit range.
[[nodiscard]] std::int16_t clampToSample(double value);

// The length of a buffer in seconds.
[[nodiscard]] inline double durationSeconds(const PcmBuffer& pcm) {
  return static_cast<double>(sampleCount(pcm)) / kSampleRate;
}

}  // namespace voxtrel::audio
