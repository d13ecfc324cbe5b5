// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <stdexcept>

#include "audio/pcm.h"
#include "async/task.h"

namespace voxtrel::audio {

// A WAV image that cannot be read.
class WavFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The chunks of a RIFF/WAVE image that say what it holds: its format (if any came before the data) and its
// samples.
struct WavChunks {
  std::optional<std::span<const std::uint8_t>> format;
  std::span<const std::uint8_t> data;
};

namespace detail {
// The "fmt " chunk and the first "data" chunk, or `WavFormatError`. Never reads outside `wav`.
[[nodiscard]] WavChunks _wavChunks(std::span<const std::uint8_t> wav);
// The payload of the first "data" chunk of a RIFF/WAVE image. Only the container is examined: the clips
// must already be 16-bit mono at 24,000 Hz. Never reads outside `wav`.
[[nodiscard]] PcmBuffer _wavToPcm(std::span<const std::uint8_t> wav);
}  // namespace detail
// The same on the worker pool.
[[nodiscard]] async::Task<PcmBuffer> wavToPcm(std::vector<std::uint8_t> wav);

}  // namespace voxtrel::audio
