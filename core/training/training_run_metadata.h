// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/time_format.h"
#include "training/drill_focus.h"
#include "training/run_choices.h"

namespace voxtrel::training {

// What else a run read from the settings when it started, beyond its contest, mode, difficulty, seeds and
// switches: with them, the run plays again the same from its operator's inputs.
struct RunSettings {
  std::int64_t minutes = 0;
  std::string stationCallsign;
  // His own exchange values for the contest, by field key.
  std::map<std::string, std::string> stationExchange;
  // The letter style of spelled calls, by its index.
  std::int64_t phonicType = 0;
  // Callers were drawn from (and exchanges filled from) the operator's own MASTER.SCP or call history,
  // which only his machine holds.
  bool ownCallFiles = false;

  bool operator==(const RunSettings&) const = default;
};

// The identity of one practice run, fixed when it starts.
struct TrainingRunMetadata {
  std::string runId;
  // Its contest, mode, difficulty and switches; a replay is played with the same.
  RunChoices choices;
  std::string contestName;
  // The band it was worked on ("10m"); empty in runs recorded before it was kept, which were on their
  // contest's band.
  std::string band;
  std::int64_t questionSeed = 0;
  std::int64_t audioSeed = 0;
  // The weekly challenge the run was played as ("2026-W51"); empty for any other run.
  std::string challenge;
  // A drill's focus: its callers were drawn for it.
  std::optional<DrillFocus> drill;
  // The run this one played again ("Replay this session"); empty for any other run.
  std::string replayOf;
  // None in runs recorded before they were kept.
  std::optional<RunSettings> settings;
  std::string appVersion;
  UtcTime startedAt;

  bool operator==(const TrainingRunMetadata&) const = default;
};

}  // namespace voxtrel::training
