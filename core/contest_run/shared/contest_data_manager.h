// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/audio_loader.h"
#include "audio/audio_player.h"
#include "callsign/callsign_loader.h"
#include "callsign/contest_call_files.h"
#include "contest_run/shared/contest_input_handler.h"
#include "db/app_database.h"
#include "dxcc/dxcc_manager.h"
#include "settings/app_settings.h"

namespace voxtrel::contest_run {

// The application-wide services every run shares; it owns none of them.
struct ContestDataManager {
  audio::AudioLoader& audioLoader;
  audio::AudioPlayer& audioPlayer;
  settings::AppSettings& appSettings;
  db::AppDatabase& appDatabase;
  const callsign::CallsignLoader& callsignLoader;
  const dxcc::DxccManager& dxccManager;
  ContestInputHandler& inputHandler;
  // The operator's MASTER.SCP and call histories; empty when he has none.
  const callsign::ContestCallFiles& callFiles;
};

}  // namespace voxtrel::contest_run
