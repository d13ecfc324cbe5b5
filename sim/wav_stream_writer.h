// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace voxtrel::sim {

// A 24 kHz mono 16-bit WAV file written as the samples come, its sizes filled in when it is finished.
class WavStreamWriter {
 public:
  explicit WavStreamWriter(const std::filesystem::path& path);

  void write(std::span<const std::int16_t> samples);
  // Writes the sizes into the header and closes the file; raises when the file could not be written.
  void finish();

 private:
  std::filesystem::path _path;
  std::ofstream _file;
  std::uint64_t _dataBytes = 0;
};

}  // namespace voxtrel::sim
