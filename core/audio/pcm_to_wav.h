// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/pcm.h"

namespace voxtrel::audio {

// A plain 44-byte-header WAV image (16-bit mono, 24,000 Hz) around the PCM bytes.
[[nodiscard]] std::vector<std::uint8_t> pcm16ToWav(const PcmBuffer& pcm);

}  // namespace voxtrel::audio
