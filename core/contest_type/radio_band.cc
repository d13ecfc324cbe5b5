// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/radio_band.h"

#include <array>

namespace voxtrel::contest_type {
namespace {

// The HF contest bands; the WARC bands carry no contests.
constexpr std::array<RadioBand, 6> kBands{{
    {"160m", 1843, 2000, 1850},
    {"80m", 3600, 3800, 3750},
    {"40m", 7125, 7200, 7150},
    {"20m", 14150, 14350, 14200},
    {"15m", 21200, 21450, 21300},
    {"10m", 28300, 29300, 28400},
}};

// A zero-based index into kBands, now "20m"; reordering or inserting bands above that row changes
// the default.
constexpr std::size_t kDefault = 3;

}  // namespace

// The match is exact, so "20M" or "20" gives nullopt.
std::optional<RadioBand> radioBandNamed(std::string_view name) {
  for (const auto& band : kBands) {
    if (band.name == name) return band;
  }
  return std::nullopt;
}

std::string radioBandNames() {
  std::string names;
  for (const auto& band : kBands) names += (names.empty() ? "" : ", ") + std::string(band.name);
  return names;
}

// The reference points into the constant table and stays valid for the whole run.
const RadioBand& defaultRadioBand() { return kBands[kDefault]; }

}  // namespace voxtrel::contest_type
