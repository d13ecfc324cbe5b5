// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "audio/pcm.h"

namespace voxtrel::audio {

constexpr std::size_t kNoiseBedSamples = 192000;  // 8 seconds

// An 8-second loop of receiver hiss in the SSB passband, with static crashes (per second) and a slow
// swell, cross-faded so that it loops without a step, at 0.12 RMS of full scale. Same seed, same bed.
[[nodiscard]] PcmBuffer generateNoiseBedPcm(std::int64_t seed, double crashRate);

}  // namespace voxtrel::audio
