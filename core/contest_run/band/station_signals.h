// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "audio/station_signal.h"
#include "training/lifelike_rates.h"

namespace voxtrel::contest_run {

// Each station's own signal, drawn from his call and the question seed, so that he sounds the same every
// time he calls, in the run and whenever it is heard again: a strength from a spread of about 20 dB (many
// loud, many weak, few in between), his own fading (periods of 2 to 15 s) and, on a polar path at a
// difficulty that has it, auroral flutter.
class StationSignals {
 public:
  // The CQ zone of a call, none when it is not known.
  using ZoneOf = std::function<std::optional<std::int64_t>(const std::string& call)>;

  StationSignals(std::int64_t questionSeed, const training::LifelikeRates& rates,
                 std::optional<std::int64_t> stationZone, ZoneOf zoneOf);

  [[nodiscard]] const audio::StationSignal& of(const std::string& call);

 private:
  std::int64_t _seed;
  training::LifelikeRates _rates;
  std::optional<std::int64_t> _stationZone;
  ZoneOf _zoneOf;
  std::map<std::string, audio::StationSignal> _signals;
};

}  // namespace voxtrel::contest_run
