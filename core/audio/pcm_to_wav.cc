// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/pcm_to_wav.h"

#include <cstring>

namespace voxtrel::audio {
namespace {

// Builds a WAV image by writing each header field at its fixed offset and copying the samples
// behind it. Numbers are written byte by byte, lowest first, so the result does not depend on the
// machine's byte order.
void putTag(std::uint8_t* at, const char* tag) { std::memcpy(at, tag, 4); }

void putUint32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putUint16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> pcm16ToWav(const PcmBuffer& pcm) {
  std::vector<std::uint8_t> wav(44 + pcm.size());
  std::uint8_t* header = wav.data();
  const auto length = static_cast<std::uint32_t>(pcm.size());
  putTag(header, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, 44 - 8 = 36: one second of sound, 48,000
  // bytes, gives 48,036.
  putUint32(header + 4, length + 36);
  putTag(header + 8, "WAVE");
  putTag(header + 12, "fmt ");
  putUint32(header + 16, 16);
  putUint16(header + 20, 1);
  putUint16(header + 22, 1);
  putUint32(header + 24, kSampleRate);
  putUint32(header + 28, kSampleRate * 2);
  putUint16(header + 32, 2);
  putUint16(header + 34, 16);
  putTag(header + 36, "data");
  putUint32(header + 40, length);
  // An empty vector may hand memcpy a null pointer.
  if (!pcm.empty()) std::memcpy(header + 44, pcm.data(), pcm.size());
  return wav;
}

}  // namespace voxtrel::audio
