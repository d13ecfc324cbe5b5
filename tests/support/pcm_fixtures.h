// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/pcm.h"

namespace voxtrel::testing {

// A buffer of `samples` samples, every one `value`.
[[nodiscard]] audio::PcmBuffer tone(std::size_t samples, std::int16_t value);

}  // namespace voxtrel::testing
