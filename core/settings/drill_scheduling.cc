// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/drill_scheduling.h"

namespace voxtrel::settings {

std::string scheduleDrill(AppSettings& settings, const training::DrillFocus& focus) {
  settings.setPendingReplayRunId(std::nullopt);
  settings.setPendingChallenge(std::nullopt);
  settings.setPendingDrill(focus);
  return "Next session drills " + training::drillDescription(focus) + ".";
}

}  // namespace voxtrel::settings
