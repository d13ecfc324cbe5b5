// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace voxtrel::testing {

// The text of a run file in which `call` claims `score` for a one-minute CQ WPX run: what the results
// read and list, with no inputs for a verifier to replay.
[[nodiscard]] std::string claimedRunFile(const std::string& call, std::int64_t score);

}  // namespace voxtrel::testing
