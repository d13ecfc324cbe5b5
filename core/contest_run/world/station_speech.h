// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/qso_machines/audio_play_type.h"
#include "contest_run/qso_machines/single_call_state_machine.h"
#include "contest_type/contest_type.h"
#include "training/heard_transmission.h"

namespace voxtrel::contest_run {

// A piece of a transmission: a text spelled letter by letter, or a fixed phrase clip, in a voice set.
struct SpokenPart {
  enum class Kind { spelled, clip };
  Kind kind = Kind::spelled;
  std::string voiceSet;
  std::string text;

  bool operator==(const SpokenPart&) const = default;
};

// What is heard as one segment: its parts one after another, or, for a pile-up, each part a caller's
// call and all of them at once.
struct Transmission {
  std::vector<SpokenPart> parts;
  // The call of the station speaking; empty for the operator himself. A pile-up's speakers are its parts.
  std::string speaker;
  bool isPileup = false;
  // The operator's own transmission, which the difficulty's effects leave clean.
  bool isMyAudio = false;
  // Cuts off whatever is still playing or queued.
  bool resetsStream = false;
  // With lifelike callers, how the band brings it (the session fills it in); none otherwise.
  std::optional<training::HeardTransmission::OnTheBand> band;

  bool operator==(const Transmission&) const = default;
};

// What the station's speech depends on besides the QSO's state.
struct SpeechContext {
  // The voice set of the caller the state is about.
  std::string callerVoice;
  // With on-air sound, the voice set of any caller: a pile-up's companions speak in their own. Without,
  // everyone in a pile-up speaks in the caller's.
  std::function<std::string(const std::string& call)> voiceOfCall;
  std::string stationCallsign;
  // Lifelike callers: the lone caller gives his exchange with his call, before he is asked.
  bool exchangeUnasked = false;
  // Lifelike callers: a station whose call does not hold the part the operator queried answers it all the same.
  std::string alsoAnswering;
  // How the exchange sent by the station with this call is heard in this contest.
  std::function<std::vector<contest_type::SpokenExchangeItem>(const std::string& exchange, const std::string& callsign)>
      spokenExchange;
};

// The operator's own voice set.
inline constexpr const char* kOperatorVoice = "Global";

// What is heard when the QSO machine enters `state` by `event` (null at a run's first state), in order.
// Loading the parts in this order keeps the letter styles drawn from the run's random source the same at
// every replay of a seed.
[[nodiscard]] std::vector<Transmission> stationSpeech(const SingleCallRunState& state, const SingleCallRunEvent* event,
                                                      const SpeechContext& context);

}  // namespace voxtrel::contest_run
