// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "settings/app_settings.h"
#include "training/drill_focus.h"

namespace voxtrel::settings {

// Arranges for the next run to be a drill of `focus`: callers drawn for it from the pool, no replay
// pending. Answers the notice to show: "Next session drills B, D and P from callers of Japan.".
[[nodiscard]] std::string scheduleDrill(AppSettings& settings, const training::DrillFocus& focus);

}  // namespace voxtrel::settings
