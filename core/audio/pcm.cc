#include "audio/pcm.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::audio {

std::int16_t clampToSample(double value) {
  return static_cast<std::int16_t>(std::clamp(std::round(value), -32768.0, 32767.0));
}

}  // namespace voxtrel::audio
