// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/caller_voice.h"

#include "audio/audio_loader.h"
#include "audio/speaker_table.h"

namespace voxtrel::contest_run {

// Picks the voice set for a call, from its entity alone or, with world voices, from the call,
// entity, continent and audio seed.
std::string voiceSetOfCall(const dxcc::DxccManager& dxcc, const std::string& call) {
  return audio::obtainAccentByDxccId(dxcc.findCallsignDxccId(call));
}

VoiceOfCall voiceSetLookup(const dxcc::DxccManager& dxcc) {
  return [&dxcc](const std::string& call) { return voiceSetOfCall(dxcc, call); };
}

VoiceOfCall callerVoiceLookup(const dxcc::DxccManager& dxcc, bool worldVoices, std::int64_t audioSeed) {
  if (!worldVoices) return voiceSetLookup(dxcc);
  // The seed is copied into the lookup but `dxcc` is only referenced, so it must outlive the
  // function.
  return [&dxcc, audioSeed](const std::string& call) {
    return audio::shippedSpeakers().speakerOf(call, dxcc.findCallsignDxccId(call), dxcc.findCallSignContinent(call),
                                              audioSeed);
  };
}

}  // namespace voxtrel::contest_run
