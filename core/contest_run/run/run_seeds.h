// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

#include "settings/app_settings.h"
#include "training/start_request.h"

namespace voxtrel::contest_run {

// The two seeds of a run about to start: the callers' question sequence and the audio sequence.
struct RunSeeds {
  std::int64_t question = 0;
  std::int64_t audio = 0;
};

// Decides a starting run's seeds: a seed the request gives wins; otherwise a stored seed whose lock is on;
// otherwise, for the question seed, the clock's, and for the audio seed, the question seed. The seeds
// decided are stored as the last run's.
[[nodiscard]] RunSeeds decideRunSeeds(settings::AppSettings& settings, const training::StartRequest& request,
                                      std::chrono::system_clock::time_point now);

// A seed from the clock: the wall time in microseconds since the epoch, low 31 bits.
[[nodiscard]] std::int64_t clockSeed(std::chrono::system_clock::time_point now);

}  // namespace voxtrel::contest_run
