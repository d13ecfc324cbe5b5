// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "async/listener_list.h"
#include "async/subscription.h"

namespace voxtrel::contest_run {

// One station on the band map: where he was, his call as the map has it, and how the map came to hold him.
struct BandMapEntry {
  // Strongest last: a station worked is worked whoever spots or marks him again, and worked twice a dupe.
  enum class Kind { spot, marked, worked, dupe };
  std::int64_t hz = 0;
  std::string call;
  Kind kind = Kind::spot;

  bool operator==(const BandMapEntry&) const = default;
};

[[nodiscard]] std::string_view name(BandMapEntry::Kind kind);

// What the operator knows of the band, as the loggers' band maps show it beside the log: every station he
// logged, those he marked himself and, in an assisted run, the cluster's spots. One entry per call, at the
// frequency he was last put at.
class BandMap {
 public:
  // By frequency, lowest first.
  [[nodiscard]] const std::vector<BandMapEntry>& entries() const { return _entries; }
  [[nodiscard]] const BandMapEntry* find(std::string_view call) const;

  // Puts the station there; he keeps the strongest kind he had.
  void place(BandMapEntry entry);
  // He was logged at `hz`: worked, or a dupe when he was worked before.
  void logged(const std::string& call, std::int64_t hz);

  // The nearest station strictly above (or below) `hz`, for tuning from one to the next.
  [[nodiscard]] std::optional<BandMapEntry> nextAbove(std::int64_t hz) const;
  [[nodiscard]] std::optional<BandMapEntry> nextBelow(std::int64_t hz) const;

  // Told at once of every change, with the entries then.
  [[nodiscard]] async::Subscription onChanged(std::function<void(const std::vector<BandMapEntry>&)> listener) {
    return _changed.add(std::move(listener));
  }

 private:
  void _put(BandMapEntry entry);

  std::vector<BandMapEntry> _entries;
  async::ListenerList<std::function<void(const std::vector<BandMapEntry>&)>> _changed;
};

}  // namespace voxtrel::contest_run
