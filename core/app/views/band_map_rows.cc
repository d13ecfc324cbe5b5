// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/views/band_map_rows.h"

#include <cstdlib>

#include "common/frequency_text.h"

namespace voxtrel::app {
namespace {

// Merges the radio into the list of stations in a single pass, which relies on the entries
// arriving in ascending frequency: its line goes in before the first station at or above it, or
// last when there is none.
BandMapRow radioRow(std::int64_t hz) {
  const std::string khz = kilohertzText(hz);
  return {.frequency = khz.substr(0, khz.find(' ')), .spoken = "Radio on " + khz};
}

}  // namespace

std::vector<BandMapRow> bandMapRows(const std::vector<contest_run::BandMapEntry> &entries,
                                    std::optional<std::int64_t> radioHz) {
  std::vector<BandMapRow> rows;
  bool radioPlaced = !radioHz.has_value();
  for (const auto &entry : entries) {
    // With the radio at 14205000 and stations at 14204900 and 14205000, its line lands between
    // them, and both stations count as tuned, being 100 and 0 Hz away.
    if (!radioPlaced && entry.hz >= *radioHz) {
      rows.push_back(radioRow(*radioHz));
      radioPlaced = true;
    }
    const bool tuned = radioHz && std::llabs(entry.hz - *radioHz) <= kOnStationHz;
    const std::string frequency = stationFrequencyText(entry.hz);
    rows.push_back({.frequency = frequency,
                    .call = entry.call,
                    .kind = entry.kind,
                    .tuned = tuned,
                    .spoken = frequency + " kHz " + entry.call + " " + std::string(contest_run::name(entry.kind)) +
                              (tuned ? ", tuned" : "")});
  }
  if (!radioPlaced) rows.push_back(radioRow(*radioHz));
  return rows;
}

}  // namespace voxtrel::app
