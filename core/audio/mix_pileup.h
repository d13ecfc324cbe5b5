#pragma once

#include <vector>

#include "audio/pcm.h"

namespace voxtrel::audio {

// Several callers at once: the true caller at full weight from the start, each companion at half weight
// one stagger later than the previous one, soft-limited so the sum never wraps around.
[[nodiscard]] PcmBuffer mixPileup(const PcmBuffer& first, const std::vector<PcmBuffer>& others, std::size_t stagger);

}  // namespace voxtrel::audio
