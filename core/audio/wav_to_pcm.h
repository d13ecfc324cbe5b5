#pragma once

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

namespace detail {
// The payload of the first "data" chunk of a RIFF/WAVE image. Only the container is examined: the clips
// must already be 16-bit mono at 24,000 Hz. Never reads outside `wav`.
[[nodiscard]] PcmBuffer _wavToPcm(std::span<const std::uint8_t> wav);
}  // namespace detail
// The same on the worker pool.
[[nodiscard]] async::Task<PcmBuffer> wavToPcm(std::vector<std::uint8_t> wav);

}  // namespace voxtrel::audio
