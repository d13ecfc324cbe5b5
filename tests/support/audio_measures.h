// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "audio/pcm.h"

namespace voxtrel::testing {

// A sine of `hz` at `amplitude` (16-bit units) lasting `seconds`.
[[nodiscard]] audio::PcmBuffer sine(double hz, double amplitude, double seconds);

// The share of the buffer's energy between `lowHz` and `highHz`, from the FFT of its 8192-sample
// Hann-windowed frames.
[[nodiscard]] double energyShare(const audio::PcmBuffer& pcm, double lowHz, double highHz);

// The fundamental of a voiced buffer in hertz, from the strongest autocorrelation between 60 and 500 Hz
// over its loud 40 ms frames (the median of the frames); 0 when none is loud enough.
[[nodiscard]] double fundamentalHz(const audio::PcmBuffer& pcm);

}  // namespace voxtrel::testing
