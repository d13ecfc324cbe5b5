// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace voxtrel::audio {

// Half the length of the Hilbert transformer that single-sideband mixing takes its quadrature from.
inline constexpr int kHilbertHalf = 63;

// The taps of an ideal Hilbert transformer (2/πn at odd n) under a Blackman window, centre at kHilbertHalf.
inline const std::array<double, 2 * kHilbertHalf + 1>& hilbertTaps() {
  static const auto taps = [] {
    std::array<double, 2 * kHilbertHalf + 1> made{};
    for (int n = -kHilbertHalf; n <= kHilbertHalf; ++n) {
      if (n % 2 == 0) continue;
      const double phase = 2.0 * std::numbers::pi * (n + kHilbertHalf) / (2 * kHilbertHalf);
      const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
      made[static_cast<std::size_t>(n + kHilbertHalf)] = 2.0 / (std::numbers::pi * n) * window;
    }
    return made;
  }();
  return taps;
}

}  // namespace voxtrel::audio
