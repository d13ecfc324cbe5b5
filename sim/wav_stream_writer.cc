// SPDX-License-Identifier: GPL-3.0-or-later
#include "wav_stream_writer.h"

#include <bit>
#include <stdexcept>
#include <vector>

#include "audio/pcm_to_wav.h"

namespace voxtrel::sim {
namespace {

// Streams samples to disk behind a provisional header, so that the whole recording need not be
// held in memory. The constructor writes the header, each write appends samples and counts their
// bytes, and finish goes back to set the two sizes from that count. It closes the file, so it
// comes last.
constexpr std::streamoff kRiffSizeAt = 4;
constexpr std::streamoff kDataSizeAt = 40;

void writeLittleEndian32(std::ofstream& file, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                         static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
  file.write(bytes, 4);
}

}  // namespace

WavStreamWriter::WavStreamWriter(const std::filesystem::path& path) : _path(path), _file(path, std::ios::binary) {
  if (!_file) throw std::runtime_error("cannot write " + path.string());
  // The header of an empty file; its two sizes are set by `finish`.
  const std::vector<std::uint8_t> header = audio::pcm16ToWav({});
  _file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
}

void WavStreamWriter::write(std::span<const std::int16_t> samples) {
  static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");
  _file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size_bytes()));
  _dataBytes += samples.size_bytes();
}

void WavStreamWriter::finish() {
  // Both sizes are 32-bit fields, and the RIFF one also counts 36 header bytes: 1000 samples give
  // 2000 and 2036.
  if (_dataBytes > 0xffffffffULL - 36) throw std::runtime_error("the run is too long for one WAV file");
  _file.seekp(kRiffSizeAt);
  writeLittleEndian32(_file, static_cast<std::uint32_t>(36 + _dataBytes));
  _file.seekp(kDataSizeAt);
  writeLittleEndian32(_file, static_cast<std::uint32_t>(_dataBytes));
  _file.close();
  // Tested after closing, which flushes what is still buffered; an earlier failed write shows here
  // too, as the stream keeps its error state.
  if (!_file) throw std::runtime_error("cannot write " + _path.string());
}

}  // namespace voxtrel::sim
