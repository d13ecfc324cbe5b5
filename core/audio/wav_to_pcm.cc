// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wav_to_pcm.h"

#include <cstring>

namespace voxtrel::audio {
namespace {

// Walks the chunks of a RIFF/WAVE image and hands out views of its format and samples without
// copying them. _wavChunks does the walking, _wavToPcm copies the samples into a buffer of their
// own, and wavToPcm runs that copy on a worker. The two small readers here check no bounds;
// _wavChunks compares offsets with the image's size before it calls them.
bool tagAt(std::span<const std::uint8_t> bytes, std::size_t offset, const char* tag) {
  return std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

std::uint64_t uint32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint64_t>(bytes[offset]) | (static_cast<std::uint64_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint64_t>(bytes[offset + 2]) << 16) | (static_cast<std::uint64_t>(bytes[offset + 3]) << 24);
}

}  // namespace

WavChunks detail::_wavChunks(std::span<const std::uint8_t> wav) {
  // 44 bytes is the 12-byte RIFF header, a 16-byte format chunk and the data chunk's header, with
  // 8 bytes of header for each chunk.
  if (wav.size() < 44) throw WavFormatError("Invalid WAV: File too small");
  if (!tagAt(wav, 0, "RIFF")) throw WavFormatError("Invalid WAV: Missing RIFF header");
  if (!tagAt(wav, 8, "WAVE")) throw WavFormatError("Invalid WAV: Missing WAVE header");
  WavChunks chunks;
  // Offsets are 64-bit: a chunk size near 4 GiB must not wrap around and point back into the file.
  std::uint64_t offset = 12;
  while (offset + 8 <= wav.size()) {
    const std::uint64_t size = uint32At(wav, static_cast<std::size_t>(offset) + 4);
    const std::uint64_t payload = offset + 8;
    // A format chunk that runs past the end is left unset rather than refused here, and a second
    // one does not replace the first.
    if (tagAt(wav, static_cast<std::size_t>(offset), "fmt ") && payload + size <= wav.size() && !chunks.format) {
      chunks.format = wav.subspan(static_cast<std::size_t>(payload), static_cast<std::size_t>(size));
    }
    if (tagAt(wav, static_cast<std::size_t>(offset), "data")) {
      if (payload + size > wav.size()) throw WavFormatError("Invalid WAV: Corrupted data chunk");
      chunks.data = wav.subspan(static_cast<std::size_t>(payload), static_cast<std::size_t>(size));
      return chunks;
    }
    // A chunk of odd size is followed by a pad byte, as RIFF writers add.
    offset = payload + size + (size % 2);
  }
  throw WavFormatError("PCM data not found in WAV");
}

PcmBuffer detail::_wavToPcm(std::span<const std::uint8_t> wav) {
  const auto data = _wavChunks(wav).data;
  return PcmBuffer(data.begin(), data.end());
}

// The job owns the bytes, moved into it, so nothing of the caller's has to outlive the wait; the
// views made while parsing point into that copy.
async::Task<PcmBuffer> wavToPcm(std::vector<std::uint8_t> wav) {
  auto parse = [wav = std::move(wav)] { return detail::_wavToPcm(wav); };
  co_return co_await async::onWorker(std::move(parse));
}

}  // namespace voxtrel::audio
