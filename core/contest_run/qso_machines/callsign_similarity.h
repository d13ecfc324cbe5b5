// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace voxtrel::contest_run {

// How far two texts are apart: the larger of the characters each has outside their longest common
// subsequence (exact, case-sensitive characters). Empty against a text of n characters gives n.
[[nodiscard]] int calculateMismatch(std::string_view a, std::string_view b);

// Whether a caller hearing `submitted` instead of his callsign `truth` repeats it: for the start of his
// call, or for a call at most three characters off. Not for an empty or an exactly right call.
[[nodiscard]] bool shouldRepeatCallsign(std::string_view truth, std::string_view submitted);

}  // namespace voxtrel::contest_run
