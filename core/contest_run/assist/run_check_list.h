// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "callsign/check_partial.h"
#include "callsign/contest_call_files.h"
#include "training/training_difficulty.h"

namespace voxtrel::contest_run {

// Whether the check list made from the shipped pool leaves `call` out, when it leaves out `share` of the
// calls: decided by the call alone (a hash), so a call left out at a smaller share is left out at a larger
// one too, and the same calls in every run.
[[nodiscard]] bool isLeftOffShippedList(std::string_view call, double share);

// The check list of a run: the operator's MASTER.SCP when he has one; otherwise the shipped pool's calls
// but for the difficulty's share of new calls no list holds yet.
[[nodiscard]] std::shared_ptr<const callsign::CheckPartial> runCheckList(const callsign::ContestCallFiles& files,
                                                                         const std::vector<std::string>& shippedPool,
                                                                         training::TrainingDifficulty difficulty);

}  // namespace voxtrel::contest_run
