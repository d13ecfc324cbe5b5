// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "contest_run/verify/run_file.h"
#include "contest_run/verify/weekly_challenge.h"
#include "settings/app_settings.h"

namespace voxtrel::contest_run {

// Arranges for the next run to be `challenge`: its settings as the stored ones, its seeds as the pending
// seeds and its week as the pending challenge. Answers the notice to show.
[[nodiscard]] std::string scheduleChallenge(settings::AppSettings& settings, const WeeklyChallenge& challenge);

// Why a file that names a week is not that week's challenge ("not the challenge of 2026-W51", and why when
// the week has not begun by `now`); none for a file that is, or that names no week.
[[nodiscard]] std::optional<std::string> challengeProblem(const RunFile& file, UtcTime now);
// The same, now.
[[nodiscard]] std::optional<std::string> challengeProblem(const RunFile& file);

}  // namespace voxtrel::contest_run
