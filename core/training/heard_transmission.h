// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "audio/playback_effects.h"
#include "audio/station_signal.h"

namespace voxtrel::training {

// A caller's first transmission as it went to the player, with everything it was rendered from besides
// the run's seeds and difficulty, so that it can be heard again exactly as it was.
struct HeardTransmission {
  struct Part {
    // A text spelled letter by letter, or a phrase clip by its name.
    bool spelled = true;
    std::string voiceSet;
    std::string text;

    bool operator==(const Part&) const = default;
  };

  std::vector<Part> parts;
  // The call of the station speaking; empty for a pile-up, whose every part is a caller's call, all at once.
  std::string speaker;
  bool isPileup = false;
  // With on-air sound, the pitch of the speaker (or of each caller of a pile-up) as it was set apart from
  // the callers before him; empty without.
  std::vector<double> pitches;
  // How letters were said (the phonic type's index), and where the letter-style source stood.
  std::int64_t phonicType = 0;
  std::uint64_t letterStyleDraws = 0;
  audio::EffectsPosition effects;
  // With on-air sound, which of the run's pile-ups this was, counted from 1.
  std::uint64_t pileupNumber = 0;
  // With lifelike callers, how the band brought it: each speaker's start, signal and where his fading stood
  // (the speaker's alone, or each caller's of a pile-up), the run time it was heard at, and whether he
  // spoke slower.
  struct OnTheBand {
    struct Voice {
      double startSeconds = 0.0;
      // Where the station's own fading stands as he starts.
      double fadeAtSeconds = 0.0;
      audio::StationSignal signal;
      bool operator==(const Voice&) const = default;
    };
    std::int64_t atMs = 0;
    bool slower = false;
    std::vector<Voice> voices;
    bool operator==(const OnTheBand&) const = default;
  };
  std::optional<OnTheBand> band;

  bool operator==(const HeardTransmission&) const = default;
};

[[nodiscard]] nlohmann::ordered_json encodeHeard(const HeardTransmission& heard);
// Raises `RecordFormatError` for anything but an object of the right keys.
[[nodiscard]] HeardTransmission decodeHeard(const nlohmann::json& json);

}  // namespace voxtrel::training
