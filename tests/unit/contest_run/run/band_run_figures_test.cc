// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/run/band_run_figures.h"

#include <gtest/gtest.h>

#include "contest_run/world/band_on_air.h"

namespace voxtrel::contest_run {
namespace {
using Outcome = PickHappening::Outcome;

training::TrainingRunEvent served(const char* call) { return {.type = "answer", .callsign = call}; }
// The outcome goes into the event as its name in `command`, so the figures have to be worked out
// from that text and not from the enum.
training::TrainingRunEvent pick(const char* runner, Outcome outcome) {
  return {.type = std::string(kPickEvent), .callsign = runner, .command = std::string(name(outcome))};
}

TEST(BandRunFiguresTest, CountsTheStationsHeardTheirAnswersToHisCallsAndKeepsTheBandMap) {
  const std::vector<training::TrainingRunEvent> stations{served("K1ABC"), served("DL2XY"), served("K1ABC"),
                                                         served("JA1QQ")};
  // Four of these five events are picks, and they split into 1 answered, 2 to another and 1
  // unheard. The runner's "started" event sits among them to show that it adds to none of the
  // pileup figures.
  const std::vector<training::TrainingRunEvent> other{
      pick("K1ABC", Outcome::unheard),
      pick("K1ABC", Outcome::partial),
      {.type = std::string(kRunnerEvent), .callsign = "G4AAA", .command = "started", .number = 14'210'000},
      pick("K1ABC", Outcome::operatorPicked),
      pick("JA1QQ", Outcome::other),
  };
  const std::vector<BandMapEntry> map{{.hz = 14'180'000, .call = "K1ABC", .kind = BandMapEntry::Kind::worked},
                                      {.hz = 14'205'000, .call = "JA1QQ", .kind = BandMapEntry::Kind::marked}};
  // Four answers were served but `stationsHeard` is 3, because K1ABC came twice and counts once.
  // `heardNotCalled` is 1 for DL2XY, the one station heard that has neither a pick nor a map
  // entry.
  EXPECT_EQ(bandRunFigures(stations, other, map),
            (training::BandRunReview{.stationsHeard = 3,
                                     .heardNotCalled = 1,
                                     .pileupCalls = 4,
                                     .pileupCallsAnswered = 1,
                                     .pileupCallsToAnother = 2,
                                     .pileupCallsUnheard = 1,
                                     .bandMap = {{14'180'000, "K1ABC", "worked"}, {14'205'000, "JA1QQ", "marked"}}}));
  // With no input at all, every figure stays at its default.
  EXPECT_EQ(bandRunFigures({}, {}, {}), training::BandRunReview{});
}

TEST(BandRunFiguresTest, ACallTakenFromABustedSpotIsToldFromOneBustedByEarOrSpottedRight) {
  BandMap map;
  map.place({.hz = 14'210'000, .call = "G4AAB", .kind = BandMapEntry::Kind::spot});
  map.place({.hz = 14'180'000, .call = "K1ABC", .kind = BandMapEntry::Kind::spot});
  map.place({.hz = 14'190'000, .call = "W1AX", .kind = BandMapEntry::Kind::marked});
  // The second argument is the call as logged and the third the right one. G4AAB is on the map as
  // a spot and differs from G4AAA, so the error came from the spot.
  EXPECT_TRUE(takenFromABustedSpot(map, "G4AAB", "G4AAA"));
  EXPECT_FALSE(takenFromABustedSpot(map, "K1ABC", "K1ABC")) << "a right spot";
  // The calls differ here just as in the first case; only the entry's kind, marked and not spot,
  // turns the answer to false.
  EXPECT_FALSE(takenFromABustedSpot(map, "W1AX", "W1AW")) << "his own mark, busted by ear";
  EXPECT_FALSE(takenFromABustedSpot(map, "DL1AB", "DL1AC")) << "on no map";
}

}  // namespace
}  // namespace voxtrel::contest_run
