// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/shared/band_map.h"

namespace voxtrel::app {

// One line of the band map beside the log: a station the map holds, or the
// radio itself.
struct BandMapRow {
  // "14205.0": where the station is, in kilohertz to the hundred hertz; the
  // radio's to the ten.
  std::string frequency;
  // The station's call; empty on the radio's line.
  std::string call;
  // How the map came to hold him; none on the radio's line.
  std::optional<contest_run::BandMapEntry::Kind> kind;
  // The station the radio is tuned to: what he hears now, and what a mark or a
  // pounce is about.
  bool tuned = false;
  // What a screen reader says of the line.
  std::string spoken;

  bool operator==(const BandMapRow &) const = default;
};

// The radio is on a station when he is within this of its frequency: inside the
// voice's own width.
inline constexpr std::int64_t kOnStationHz = 150;

// The lines of the band map, lowest frequency first, with the radio's among
// them at its place (before a station on the same frequency); without a radio
// (no band run), the stations alone.
[[nodiscard]] std::vector<BandMapRow> bandMapRows(const std::vector<contest_run::BandMapEntry> &entries,
                                                  std::optional<std::int64_t> radioHz);

}  // namespace voxtrel::app
