// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/app_settings.h"
#include "training/start_request.h"

namespace voxtrel::settings {

// The next run of the window as the dialogs leave it for RUN, kept in the settings so that it outlives the
// program: its choices as the stored ones, and what waits for it (a replay, a drill, a challenge, seeds to
// play once) as the pending ones.

// Leaves `request` for the next run: its choices stored, its replay, drill and challenge pending (those it
// has none of no longer are), and its seeds, when it has them, pending; without, the pending seeds stay
// what the seed dialog saved.
void scheduleNextRun(AppSettings& settings, const training::StartRequest& request);

// The next run as the settings hold it, for RUN to start; what was pending for it is used up.
[[nodiscard]] training::StartRequest takeNextRun(AppSettings& settings);

}  // namespace voxtrel::settings
