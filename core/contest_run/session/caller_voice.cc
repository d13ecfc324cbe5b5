/*
 * Turns a callsign into its DXCC id and that id into an accent's voice set.
 */
#include "contest_run/session/caller_voice.h"

#include "audio/audio_loader.h"

namespace voxtrel::contest_run {

std::string voiceSetOfCall(const dxcc::DxccManager& dxcc, const std::string& call) {
  return audio::obtainAccentByDxccId(dxcc.findCallsignDxccId(call));
}

std::function<std::string(const std::string& call)> voiceSetLookup(const dxcc::DxccManager& dxcc) {
  // Captured by reference, so `dxcc` must outlive the returned function.
  return [&dxcc](const std::string& call) { return voiceSetOfCall(dxcc, call); };
}

}  // namespace voxtrel::contest_run
