// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/pcm.h"

namespace voxtrel::audio {

// The buffer as a receiver tuned `hz` away hears it: every component moved by `hz` (up when positive), as
// single-sideband mixing does, through the analytic signal of a windowed Hilbert filter. The length stays.
[[nodiscard]] PcmBuffer shiftFrequency(const PcmBuffer& pcm, double hz);

}  // namespace voxtrel::audio
