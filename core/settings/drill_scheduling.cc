// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/drill_scheduling.h"

#include "settings/next_run.h"

namespace voxtrel::settings {

// Reschedules the stored choices unchanged alongside the drill; the request names no replay,
// challenge or seeds, so scheduleNextRun clears the first two.
std::string scheduleDrill(AppSettings& settings, const training::DrillFocus& focus) {
  scheduleNextRun(settings, {.choices = settings.runChoices(), .drill = focus});
  return "Next session drills " + training::drillDescription(focus) + ".";
}

}  // namespace voxtrel::settings
