// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "contest_run/shared/band_map.h"
#include "training/band_run_review.h"
#include "training/training_run_event.h"

namespace voxtrel::contest_run {

// The figures of a band run as it stops, for its review: the stations the QSO followed as the radio came
// to them (the callers `served`), the runners' answers to his calls into their pile-ups (the run's `other`
// events), and the band map as it stands.
[[nodiscard]] training::BandRunReview bandRunFigures(const std::vector<training::TrainingRunEvent>& served,
                                                     const std::vector<training::TrainingRunEvent>& other,
                                                     const std::vector<BandMapEntry>& bandMap);

// Whether a QSO logged as `loggedCall` with the station `trueCall` took its call from a busted spot of
// `map`: the map holds the call as a spot, and the station was another.
[[nodiscard]] bool takenFromABustedSpot(const BandMap& map, const std::string& loggedCall, const std::string& trueCall);

}  // namespace voxtrel::contest_run
