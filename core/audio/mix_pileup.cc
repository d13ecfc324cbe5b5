#include "audio/mix_pileup.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::audio {

PcmBuffer mixPileup(const PcmBuffer& first, const std::vector<PcmBuffer>& others, std::size_t stagger) {
  if (others.empty()) return first;
  std::size_t length = sampleCount(first);
  for (std::size_t k = 1; k <= others.size(); ++k) length = std::max(length, sampleCount(others[k - 1]) + stagger * k);
  std::vector<double> sum(length, 0.0);
  for (std::size_t i = 0; i < sampleCount(first); ++i) sum[i] += sampleAt(first, i);
  for (std::size_t k = 1; k <= others.size(); ++k) {
    const PcmBuffer& other = others[k - 1];
    for (std::size_t i = 0; i < sampleCount(other); ++i) sum[stagger * k + i] += 0.5 * sampleAt(other, i);
  }
  PcmBuffer mixed(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    const double c = sum[i] / 32768.0;
    const double limited = c > 20.0 ? 1.0 : c < -20.0 ? -1.0 : std::tanh(c);
    setSample(mixed, i, clampToSample(limited * 32767.0));
  }
  return mixed;
}

}  // namespace voxtrel::audio
