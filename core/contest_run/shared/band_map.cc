// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/band_map.h"

#include <algorithm>

namespace voxtrel::contest_run {

std::string_view name(BandMapEntry::Kind kind) {
  switch (kind) {
    case BandMapEntry::Kind::spot:
      return "spot";
    case BandMapEntry::Kind::marked:
      return "marked";
    case BandMapEntry::Kind::worked:
      return "worked";
    case BandMapEntry::Kind::dupe:
      return "dupe";
  }
  return "spot";
}

// A linear search, since the entries are in order of frequency, not of call. The pointer goes into
// `_entries`, so it holds only until the next `place` or `logged`.
const BandMapEntry* BandMap::find(std::string_view call) const {
  const auto found = std::ranges::find(_entries, call, &BandMapEntry::call);
  return found == _entries.end() ? nullptr : &*found;
}

void BandMap::place(BandMapEntry entry) {
  // Kinds compare by their order in the enum: a spot of a worked call gives max(spot, worked) =
  // worked, at the new frequency.
  if (const BandMapEntry* had = find(entry.call)) entry.kind = std::max(entry.kind, had->kind);
  _put(std::move(entry));
}

void BandMap::logged(const std::string& call, std::int64_t hz) {
  const BandMapEntry* had = find(call);
  // Settled before `_put`, which erases the entry `had` points to.
  const bool workedBefore = had != nullptr && had->kind >= BandMapEntry::Kind::worked;
  _put({.hz = hz, .call = call, .kind = workedBefore ? BandMapEntry::Kind::dupe : BandMapEntry::Kind::worked});
}

void BandMap::_put(BandMapEntry entry) {
  // Erasing first keeps one entry per call; the insertion then keeps the order that both searches
  // by frequency rely on.
  std::erase_if(_entries, [&](const BandMapEntry& had) { return had.call == entry.call; });
  const auto at = std::ranges::upper_bound(_entries, entry.hz, {}, &BandMapEntry::hz);
  _entries.insert(at, std::move(entry));
  _changed.notify(_entries);
}

std::optional<BandMapEntry> BandMap::nextAbove(std::int64_t hz) const {
  const auto above = std::ranges::upper_bound(_entries, hz, {}, &BandMapEntry::hz);
  if (above == _entries.end()) return std::nullopt;
  return *above;
}

std::optional<BandMapEntry> BandMap::nextBelow(std::int64_t hz) const {
  // The first entry at or above `hz`, so the one before it is strictly below: among 7010, 7020 and
  // 7030, 7020 gives 7010.
  const auto below = std::ranges::lower_bound(_entries, hz, {}, &BandMapEntry::hz);
  if (below == _entries.begin()) return std::nullopt;
  return *std::prev(below);
}

}  // namespace voxtrel::contest_run
