// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "audio/pcm.h"

namespace voxtrel::audio {

// Several callers at once: the true caller at full weight from the start, each companion at half weight
// one stagger later than the previous one, soft-limited so the sum never wraps around.
[[nodiscard]] PcmBuffer mixPileup(const PcmBuffer& first, const std::vector<PcmBuffer>& others, std::size_t stagger);

// One voice of a pile-up as the air brings it: where it starts (in samples) and how loud it is.
struct PileupVoice {
  PcmBuffer pcm;
  std::size_t start = 0;
  double gain = 1.0;
};

// The voices summed at their places and levels, soft-limited the same way.
[[nodiscard]] PcmBuffer mixVoicesAt(const std::vector<PileupVoice>& voices);

}  // namespace voxtrel::audio
