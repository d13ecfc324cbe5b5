// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "audio/speaker_table.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_run {

// A function giving the region a caller is from, for what groups callers by where they are (the mistakes
// by region, the hardest accent, a drill's callers).
using RegionOfCall = std::function<std::string(const std::string& call)>;

// Where a caller is from, in the operator's words ("Canada", "the rest of Asia"): his entity's region in
// `regions` (the table that groups entities for the voices of the world), else his continent's name; "an
// unknown country" for a call no entity claims. His voice plays no part: a Canadian is a Canadian whoever
// speaks for him.
[[nodiscard]] std::string callerRegionOf(const audio::SpeakerTable& regions, const dxcc::DxccManager& dxcc,
                                         const std::string& call);
// The same with the table shipped beside the voice sets.
[[nodiscard]] RegionOfCall callerRegionLookup(const dxcc::DxccManager& dxcc);

}  // namespace voxtrel::contest_run
