// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voxtrel::training {

// What a run on the whole band teaches of search and pounce: how many stations he came to, how many of
// them he let go, how his calls into their pile-ups fared (answered, another station answered instead, or
// nobody heard him), the cluster's busted spots he logged as they were spotted, and the band map as it
// stood at the end.
struct BandRunReview {
  // The runners the radio was tuned to.
  std::int64_t stationsHeard = 0;
  // Of them, those he never called.
  std::int64_t heardNotCalled = 0;
  // His calls into a runner's pile-up, and those the runner came back to.
  std::int64_t pileupCalls = 0;
  std::int64_t pileupCallsAnswered = 0;
  // Calls the runner answered with another station, in full or in part: the QSO went to him.
  std::int64_t pileupCallsToAnother = 0;
  // Calls the runner never heard: off his frequency, or over his own words and too weak to get through.
  std::int64_t pileupCallsUnheard = 0;
  // QSOs logged under a spot's busted call.
  std::int64_t bustedSpotsLogged = 0;

  struct Station {
    std::int64_t hz = 0;
    std::string call;
    // "worked", "dupe", "marked" or "spot", as the band map held him.
    std::string kind;
    bool operator==(const Station&) const = default;
  };
  // Lowest frequency first.
  std::vector<Station> bandMap;

  bool operator==(const BandRunReview&) const = default;
};

}  // namespace voxtrel::training
