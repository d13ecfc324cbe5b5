// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace voxtrel {

// What one run can produce. Every value read back from the history is held to these bounds: a record
// beyond them was not written by a run (damage, or a hand's edit) and is skipped, so a hostile history
// costs no more time or memory than a real one. What the program writes keeps within them too, so it can
// always read back what it wrote.
inline constexpr std::size_t kMaxCallChars = 20;
inline constexpr std::size_t kMaxExchangeChars = 64;
// The callers of one pile-up.
inline constexpr std::size_t kMaxPileupCalls = 16;
// A name, an id or a label the program records (a run id, a contest's name, a voice set, an end reason).
inline constexpr std::size_t kMaxLabelChars = 80;
// The longest run (120 minutes) and the time its end may take.
inline constexpr std::int64_t kMaxRunMs = 3LL * 60 * 60 * 1000;
// A frequency in hertz: above the highest phone segment a run is worked on.
inline constexpr std::int64_t kMaxHz = 30'000'000;
// QSOs, callers or events of one run, and any count in a run's review.
inline constexpr std::int64_t kMaxRunCount = 1'000'000;

// True when `text` has at most `most` characters (bytes that begin no UTF-8 sequence count one each).
[[nodiscard]] bool withinChars(std::string_view text, std::size_t most);

}  // namespace voxtrel
