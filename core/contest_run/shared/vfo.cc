// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/vfo.h"

#include <algorithm>
#include <cctype>

namespace voxtrel::contest_run {

// Keeps a tuned frequency inside a band's phone segment and reads typed ones, both in hertz worked
// out from the band's kilohertz. Tuning pulls a value outside the segment to its edge, while the
// parser refuses it, so what the parser accepts for a band is tuned to unchanged on that band.
Vfo::Vfo(const contest_type::RadioBand& band)
    : _band(band),
      _lowestHz(std::int64_t{band.phoneLowKhz} * 1000),
      _highestHz(std::int64_t{band.phoneHighKhz} * 1000),
      _hz(std::int64_t{band.runKhz} * 1000) {}

std::int64_t Vfo::tuneTo(std::int64_t hz) {
  const std::int64_t clamped = std::clamp(hz, _lowestHz, _highestHz);
  if (clamped == _hz) return _hz;
  _hz = clamped;
  _tuned.notify(_hz);
  return _hz;
}

std::optional<std::int64_t> typedFrequencyHz(std::string_view typed, const contest_type::RadioBand& band) {
  // Whole kilohertz, then at most three digits of hertz after a point.
  std::int64_t khz = 0;
  std::size_t at = 0;
  for (; at < typed.size() && std::isdigit(static_cast<unsigned char>(typed[at])); ++at) {
    if (at >= 6) return std::nullopt;
    khz = khz * 10 + (typed[at] - '0');
  }
  if (at == 0) return std::nullopt;
  std::int64_t hz = khz * 1000;
  if (at < typed.size()) {
    if (typed[at] != '.' || at + 1 == typed.size() || typed.size() - at - 1 > 3) return std::nullopt;
    // The first digit after the point counts hundreds of hertz, the third single ones: "14205.5"
    // gives 14,205,000 + 5 * 100 = 14,205,500.
    std::int64_t scale = 100;
    for (++at; at < typed.size(); ++at, scale /= 10) {
      if (!std::isdigit(static_cast<unsigned char>(typed[at]))) return std::nullopt;
      hz += (typed[at] - '0') * scale;
    }
  }
  if (hz < std::int64_t{band.phoneLowKhz} * 1000 || hz > std::int64_t{band.phoneHighKhz} * 1000) return std::nullopt;
  return hz;
}

}  // namespace voxtrel::contest_run
