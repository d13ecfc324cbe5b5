#pragma once

#include <string>

#include "dxcc/dxcc_manager.h"
#include "settings/app_settings.h"

namespace voxtrel::contest_run {

// What keeps a run from starting, as the message the operator reads: the station callsign, the duration,
// then the operator's own exchange for the chosen contest. Empty when a run can start.
[[nodiscard]] std::string checkSettingComplete(const settings::AppSettings& settings, const dxcc::DxccManager& dxcc);

}  // namespace voxtrel::contest_run
