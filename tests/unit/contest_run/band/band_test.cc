// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/band.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "contest_run/band/activity_curve.h"

namespace voxtrel::contest_run {
namespace {

// A band whose every step is known: each station calls through exactly two QSOs or CQs unanswered, and so
// many join that the frequency is always as full as it may be (three callers).
training::LifelikeRates fixedRates() {
  training::LifelikeRates rates = training::lifelikeRates(training::TrainingDifficulty::standard);
  // With the least equal to the most, no other patience than 2 can be drawn.
  rates.patienceLeast = rates.patienceMost = 2;
  rates.runJoiners = 60.0;
  rates.runMostCalling = 3;
  // Keeps worked stations from coming back into the expected lists; the test of the returning
  // station sets it to 1.
  rates.workedCallsAgain = 0.0;
  return rates;
}

// Stations A, B, C, … as the answer source serves them, then none.
struct Stations {
  std::vector<std::string> calls{"A", "B", "C", "D", "E", "F", "G", "H"};
  std::size_t served = 0;
  // The lambda holds this object by pointer, so it must outlive the draw. The place in the list is
  // kept here and not in the lambda, so a new draw goes on where the last one stopped: after A, B
  // and C it serves D.
  Band::Draw draw() {
    return [this]() -> std::optional<training::ContestAnswer> {
      if (served == calls.size()) return std::nullopt;
      const std::string& call = calls[served++];
      return training::ContestAnswer{.call = call, .exchange = "x" + call, .pileupCallsigns = {call}};
    };
  }
};

// Leaves out the other happenings, so that a step states only who left, in the order it was
// reported.
std::vector<std::string> gaveUp(const std::vector<BandHappening>& happened) {
  std::vector<std::string> calls;
  for (const auto& one : happened) {
    if (one.behaviour == CallerBehaviour::gaveUp) calls.push_back(one.call);
  }
  return calls;
}

// The steps share one band, so each depends on those before it. Patience counts from when a
// station begins to call: B is passed over for A and then for C, which makes two, and he leaves. D
// joins after A is worked, is passed over for C and then by the CQ, and leaves one step later. H
// joins last and is passed over only once, for G, so he is still there to be worked.
TEST(BandTest, WhoCallsWhoLeavesAndWhoJoinsOverARun) {
  struct Step {
    const char* what;
    const char* worked;  // none: a CQ nobody was answered at
    std::vector<std::string> gaveUp;
    std::vector<std::string> calling;
  };
  const std::vector<Step> steps{
      {"A is worked: the others stay, D joins", "A", {}, {"B", "C", "D"}},
      {"C is worked out of turn: B has called twice unanswered and leaves", "C", {"B"}, {"D", "E", "F"}},
      {"a CQ nobody was answered at: D's patience runs out", nullptr, {"D"}, {"E", "F", "G"}},
      {"E is worked, F leaves, H is the last the source has", "E", {"F"}, {"G", "H"}},
      {"G is worked, the source has nobody left", "G", {}, {"H"}},
      {"H is worked: the frequency is empty", "H", {}, {}},
  };
  Stations stations;
  Band band(fixedRates(), training::TrainingMode::run, 7);
  // Opening fills the frequency up to its three callers but reports no happening.
  EXPECT_TRUE(band.open(0.0, stations.draw()).empty());
  EXPECT_EQ(band.callingCalls(), (std::vector<std::string>{"A", "B", "C"}));
  double minutes = 0.0;
  for (const auto& step : steps) {
    minutes += 0.5;
    const auto happened =
        step.worked ? band.afterQso(step.worked, minutes, stations.draw()) : band.unanswered(minutes, stations.draw());
    EXPECT_EQ(gaveUp(happened), step.gaveUp) << step.what;
    EXPECT_EQ(band.callingCalls(), step.calling) << step.what;
  }
}

// A share of 1 makes the return certain, so the test does not hang on a lucky draw, and the fourth
// place leaves more callers beside him.
TEST(BandTest, AStationWorkedBeforeCallsAgainAndLeavesWhenSentB4) {
  training::LifelikeRates rates = fixedRates();
  rates.workedCallsAgain = 1.0;
  rates.runMostCalling = 4;
  Stations stations;
  Band band(rates, training::TrainingMode::run, 3);
  (void)band.open(0.0, stations.draw());
  (void)band.afterQso("A", 1.0, stations.draw());
  // The station just worked does not call at once; at the next QSO he does, with the exchange he sent.
  EXPECT_EQ(band.station("A"), nullptr);
  const auto happened = band.afterQso("B", 2.0, stations.draw());
  const BandStation* again = band.station("A");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->workedBefore);
  EXPECT_EQ(again->exchange, "xA");
  // Searched instead of compared whole, because other happenings of the same QSO, such as callers
  // giving up, may stand in the list too.
  EXPECT_TRUE(std::ranges::any_of(
      happened, [](const auto& one) { return one.behaviour == CallerBehaviour::calledAgain && one.call == "A"; }));
  // E joined when A was worked and has been passed over only once, for B, so his patience of 2
  // still holds him here.
  EXPECT_FALSE(band.before("E")) << "B4 to a station not worked before changes nothing";
  ASSERT_NE(band.station("E"), nullptr);
  const auto sent = band.before("A");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->behaviour, CallerBehaviour::sentBefore);
  EXPECT_EQ(band.station("A"), nullptr);
}

// A happening is returned only at the change itself: the first failed try gives none, the second
// tells that A is slower, and the third gives none although A stays slow. Tries are counted for
// each station, so B is not affected.
TEST(BandTest, ACallerSlowsDownAtHisSecondFailedTryAndSaysSoOnce) {
  Stations stations;
  Band band(fixedRates(), training::TrainingMode::run, 5);
  (void)band.open(0.0, stations.draw());
  EXPECT_FALSE(band.failedTry("A"));
  EXPECT_FALSE(band.isSlower("A"));
  const auto slower = band.failedTry("A");
  ASSERT_TRUE(slower);
  EXPECT_EQ(slower->behaviour, CallerBehaviour::slower);
  EXPECT_TRUE(band.isSlower("A"));
  EXPECT_FALSE(band.failedTry("A"));
  EXPECT_FALSE(band.isSlower("B"));
}

// Plays the same seed twice, each time with a fresh source of the same 500 calls. Comparing the
// number of stations drawn as well as the callers after each QSO also catches a draw that leaves
// no trace in the lists.
TEST(BandTest, TheSameSeedMakesTheSameBand) {
  const auto& rates = training::lifelikeRates(training::TrainingDifficulty::advanced);
  std::vector<std::vector<std::string>> runs[2];
  std::size_t drawn[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    Stations stations;
    stations.calls.clear();
    for (int n = 0; n < 500; ++n) stations.calls.push_back("S" + std::to_string(n));
    Band band(rates, training::TrainingMode::pileup, 42);
    (void)band.open(0.0, stations.draw());
    // Ends early if nobody is calling, since the body takes the front of that list.
    for (int qso = 0; qso < 100 && !band.calling().empty(); ++qso) {
      (void)band.afterQso(band.calling().front().call, qso * 0.3, stations.draw());
      runs[k].push_back(band.callingCalls());
    }
    drawn[k] = stations.served;
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(drawn[0], drawn[1]);
}

// Samples the curve from 0 to 599.9 in steps of 0.1. The highest rate over the lowest may pass the
// ratio by 1 % at most and must reach 60 % of it: for a ratio of 3 that is 1.8 to 3.03. The mean
// has to stay near 1, so that a larger ratio widens the swings without making the band busier
// overall.
TEST(ActivityCurveTest, QuietSpellsAndOpeningsInTheRatioOfTheDifficulty) {
  for (const double ratio : {2.0, 3.0, 4.0}) {
    Pcg32 random(9);
    const ActivityCurve curve(random, ratio);
    double lowest = 1e9, highest = 0.0, sum = 0.0;
    constexpr int kSamples = 6000;
    for (int k = 0; k < kSamples; ++k) {
      const double rate = curve.at(k * 0.1);
      lowest = std::min(lowest, rate);
      highest = std::max(highest, rate);
      sum += rate;
    }
    EXPECT_LE(highest / lowest, ratio * 1.01) << ratio;
    EXPECT_GE(highest / lowest, ratio * 0.6) << ratio;
    EXPECT_NEAR(sum / kSamples, 1.0, 0.15) << ratio;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
