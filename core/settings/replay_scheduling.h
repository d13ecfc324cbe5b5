// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "settings/app_settings.h"
#include "training/training_run_review.h"

namespace voxtrel::settings {

// Arranges for the next run to replay a finished one: its seeds as the pending seeds, its id as the
// pending replay, its drill as the pending drill, its choices as the stored ones (an unknown difficulty
// becomes standard). Answers the notice to show: "Next session will replay practice seed <q>.".
[[nodiscard]] std::string scheduleReplay(AppSettings& settings, const training::TrainingRunReview& review);

}  // namespace voxtrel::settings
