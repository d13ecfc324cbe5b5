// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "training/character_confusions.h"

namespace voxtrel::training {

// What a drill practises: callers whose calls hold the characters miscopied most, from the regions whose
// callers were missed most.
struct DrillFocus {
  // One character each, most miscopied first.
  std::string characters;
  // Where its callers are from ("Canada"), as the caller's region names it.
  std::vector<std::string> regions;
  // Drills of older versions named the voice sets their callers spoke with instead; kept as they were, so
  // such a drill draws the same callers when it is played again.
  std::vector<std::string> voiceSets;

  bool operator==(const DrillFocus&) const = default;
};

// The focus of the confusions counted (most frequent first) and of their groups by region (most miscopied
// first): the true characters of the most frequent confusions (a character missed counts, an extra one has
// none), up to four, and the regions of the first two groups. None without a confusion.
[[nodiscard]] std::optional<DrillFocus> drillFocusFrom(const std::vector<Confusion>& confusions,
                                                       const std::vector<ConfusionGroup>& groups);

// How well a caller fits the drill: two for each drilled character his call holds, two for his region (or,
// for an older drill, his voice set).
[[nodiscard]] int drillFit(const DrillFocus& drill, std::string_view call, std::string_view region,
                           std::string_view voiceSet);

// "B, D and P from callers of Japan", as the notices and the history say it.
[[nodiscard]] std::string drillDescription(const DrillFocus& drill);

// Compact JSON {"characters":…,"regions":[…]} (with "voiceSets" for an older drill, which reading takes
// too); reading raises `RecordFormatError` for anything else.
[[nodiscard]] std::string encodeDrill(const DrillFocus& drill);
[[nodiscard]] DrillFocus decodeDrill(std::string_view text);

}  // namespace voxtrel::training
