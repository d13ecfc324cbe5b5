// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace voxtrel::audio {

// How letters of a spoken callsign are said: ICAO words, place names, or a mix drawn letter by letter.
enum class PhonicType { standard = 0, location = 1, mixed = 2 };

// The stored index: 1 location, 2 mixed, anything else standard.
constexpr PhonicType phonicTypeFromIndex(std::int64_t index) {
  if (index == 1) return PhonicType::location;
  if (index == 2) return PhonicType::mixed;
  return PhonicType::standard;
}

constexpr std::int64_t index(PhonicType type) { return static_cast<std::int64_t>(type); }

}  // namespace voxtrel::audio
