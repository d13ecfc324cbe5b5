// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace voxtrel::audio {

// Where the callers heard in a voice set were from, as drills of older versions, which named voice sets,
// are told to the operator ("from callers of British Isles and Oceania"): the set's code is the program's,
// the region is his.
[[nodiscard]] std::string accentRegionName(std::string_view voiceSet);

}  // namespace voxtrel::audio
