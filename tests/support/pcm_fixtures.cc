// SPDX-License-Identifier: GPL-3.0-or-later
#include "pcm_fixtures.h"

namespace voxtrel::testing {

// Sizes the buffer at two elements a sample, so tone(3, 7) allocates six.
audio::PcmBuffer tone(std::size_t samples, std::int16_t value) {
  audio::PcmBuffer pcm(samples * 2);
  for (std::size_t i = 0; i < samples; ++i) audio::setSample(pcm, i, value);
  return pcm;
}

}  // namespace voxtrel::testing
