// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "audio/pcm.h"

namespace voxtrel::audio {

// Any PCM WAV a sound editor writes, in the program's own format: 8-, 16-, 24- or 32-bit integer or
// 32-bit float samples, one or more channels (mixed down), at any rate from 8,000 to 192,000 Hz (resampled
// to 24,000). Anything else raises `WavFormatError` saying what the file holds.
[[nodiscard]] PcmBuffer wavToProgramPcm(std::span<const std::uint8_t> wav);

}  // namespace voxtrel::audio
