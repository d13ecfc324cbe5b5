// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_run {

// A function giving the voice set a caller speaks with, for what takes one (the renderer, the fit of an
// older drill, which named voice sets).
using VoiceOfCall = std::function<std::string(const std::string& call)>;

// The voice set a caller speaks with: his country's accent, found from his call through the prefix table.
[[nodiscard]] std::string voiceSetOfCall(const dxcc::DxccManager& dxcc, const std::string& call);
// The same as a function.
[[nodiscard]] VoiceOfCall voiceSetLookup(const dxcc::DxccManager& dxcc);
// The voice sets of a run's callers: with the voices of the world, the speaker drawn for each caller from
// his region's (by his call and the run's audio seed, so he sounds the same each time he calls); else his
// country's accent.
[[nodiscard]] VoiceOfCall callerVoiceLookup(const dxcc::DxccManager& dxcc, bool worldVoices, std::int64_t audioSeed);

}  // namespace voxtrel::contest_run
