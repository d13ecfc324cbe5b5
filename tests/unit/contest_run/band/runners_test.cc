// SPDX-License-Identifier: GPL-3.0-or-later
// The whole band's runners: who is on where, who stays and who leaves, and the same seeds the same band.
#include "contest_run/band/runners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace voxtrel::contest_run {
namespace {

using Kind = RunnerHappening::Kind;

// Stations as an answer source gives them, one new call each time.
struct Stations {
  // Counts the answers handed out. The next call and serial number are made from it, so resetting
  // it would repeat calls.
  int drawn = 0;
  // Left unset, the source never runs dry. Otherwise every draw after this many returns nothing.
  std::optional<int> most;
  // The returned function keeps a pointer to this object, so the object must outlive it. Functions
  // from separate calls share the one counter, which is why a test may ask for a new one at each
  // step.
  Band::Draw draw() {
    return [this]() -> std::optional<training::ContestAnswer> {
      if (most && drawn >= *most) return std::nullopt;
      const int n = drawn++;
      // The digit turns fastest, then the first letter, then the second: n = 0 gives K0AA with
      // exchange 1, n = 37 gives K7DA, n = 260 gives K0AB. Calls repeat only after 6,760 draws.
      return training::ContestAnswer{.call = "K" + std::to_string(n % 10) + std::string(1, char('A' + n / 10 % 26)) +
                                             std::string(1, char('A' + n / 260 % 26)),
                                     .exchange = std::to_string(n + 1)};
    };
  }
};

struct Played {
  std::vector<RunnerHappening> happened;
  // Who was on where, minute by minute.
  std::vector<std::vector<std::pair<std::string, std::int64_t>>> minutes;
};

// Builds a band and a station source of its own for each call, so two plays share nothing but
// their arguments and can be compared outright.
Played play(training::TrainingDifficulty difficulty, std::int64_t seed, int minutes) {
  RunnerBand band(
      {.band = *contest_type::radioBandNamed("20m"), .rates = training::bandRates(difficulty), .seed = seed});
  Stations stations;
  Played played;
  // Both ends count, so 60 minutes give 61 snapshots. The one at second 0 shows the band as first
  // filled.
  for (int minute = 0; minute <= minutes; ++minute) {
    auto happened = band.advanceTo(minute * 60, stations.draw());
    played.happened.insert(played.happened.end(), happened.begin(), happened.end());
    auto& on = played.minutes.emplace_back();
    for (const auto& runner : band.runners()) on.emplace_back(runner.call, runner.hz);
  }
  return played;
}

// Both the happenings and the positions must match, so a difference in order, time or frequency
// shows up even if the final band is alike.
TEST(RunnerBand, TheSameSeedsGiveTheSameBandAndOthersAnother) {
  const Played first = play(training::TrainingDifficulty::standard, 41, 60);
  const Played again = play(training::TrainingDifficulty::standard, 41, 60);
  EXPECT_EQ(first.happened, again.happened);
  EXPECT_EQ(first.minutes, again.minutes);
  EXPECT_NE(play(training::TrainingDifficulty::standard, 42, 60).minutes, first.minutes);
}

// The gaps are taken between neighbours in the list, so this also requires runners() to be in
// rising order of frequency: a runner out of order would give a negative gap.
TEST(RunnerBand, RunnersKeepApartInsideTheSegmentMostlyTwoAndAHalfToFiveKilohertz) {
  for (const auto difficulty : {training::TrainingDifficulty::beginner, training::TrainingDifficulty::standard,
                                training::TrainingDifficulty::advanced}) {
    const Played played = play(difficulty, 7, 60);
    int closer = 0, usual = 0;
    for (const auto& on : played.minutes) {
      ASSERT_FALSE(on.empty());
      for (std::size_t k = 0; k < on.size(); ++k) {
        EXPECT_GE(on[k].second, 14'152'000);
        EXPECT_LE(on[k].second, 14'348'000);
        // The lowest runner has no neighbour below him to measure from.
        if (k == 0) continue;
        const std::int64_t gap = on[k].second - on[k - 1].second;
        EXPECT_GE(gap, 900) << on[k - 1].first << " and " << on[k].first;
        if (gap < 2'400) ++closer;
        // A gap of 3,000 Hz is usual and one of 1,500 Hz closer. One of 6,000 Hz, as left by a
        // runner who went, counts as neither.
        if (gap >= 2'400 && gap <= 5'000) ++usual;
      }
    }
    // Where a runner leaves there is room; next to each other they are mostly at the usual spacing.
    EXPECT_GT(usual, closer);
  }
}

TEST(RunnerBand, RunnersStayTheirQsosThenMoveOrStopAndNewOnesFollowTheActivity) {
  RunnerBand band({.band = *contest_type::radioBandNamed("20m"),
                   .rates = training::bandRates(training::TrainingDifficulty::advanced),
                   .seed = 5});
  Stations stations;
  std::map<Kind, int> counts;
  // Each runner as he stood at the previous look. By the time a happening is returned the band has
  // already changed, so his old stay can only be read from this copy.
  std::map<std::string, Runner> last;
  double furthest = 0.0, busiest = 0.0;
  for (std::int64_t second = 0; second <= 3600; second += 10) {
    for (const auto& happening : band.advanceTo(second, stations.draw())) {
      ++counts[happening.kind];
      // A newcomer has no earlier stay to check, and looking him up could throw.
      if (happening.kind == Kind::started) continue;
      // He leaves once his stay's QSOs are made, not before, and within the ten seconds looked at.
      const Runner& was = last.at(happening.call);
      EXPECT_GE(was.qsosAt(static_cast<double>(happening.atSecond)), was.qsosStaying) << happening.call;
      EXPECT_LT(was.qsosAt(static_cast<double>(second - 10)), was.qsosStaying) << happening.call;
      // The frequency he left is in fromHz for a move but in hz for a stop.
      EXPECT_EQ(happening.kind == Kind::moved ? happening.fromHz : happening.hz, was.hz);
      if (happening.kind == Kind::moved) {
        EXPECT_EQ(band.find(happening.call)->hz, happening.hz);
      }
    }
    // Done after the happenings are checked. Earlier, it would overwrite the stay just ended with
    // the new one.
    for (const auto& runner : band.runners()) last[runner.call] = runner;
    busiest = std::max(busiest, band.wanted(second));
    furthest = std::max(furthest, std::abs(static_cast<double>(band.runners().size()) - band.wanted(second)));
  }
  EXPECT_GT(counts[Kind::moved], 0);
  EXPECT_GT(counts[Kind::stopped], 0);
  // More starts than the band wanted at the beginning means that newcomers came on after the first
  // fill.
  EXPECT_GT(counts[Kind::started], static_cast<int>(band.wanted(0)));
  // The number on follows what the activity wants, runners coming and going as it rises and falls.
  EXPECT_LT(furthest, busiest / 4.0) << furthest << " of " << busiest;
}

TEST(RunnerBand, ABandWithNobodyLeftToDrawEmptiesAsItsRunnersLeave) {
  RunnerBand band({.band = *contest_type::radioBandNamed("20m"),
                   .rates = training::bandRates(training::TrainingDifficulty::beginner),
                   .seed = 3});
  // The fifth draw and those after it return nothing, so the band can neither fill further nor
  // replace anyone who leaves.
  Stations stations{.most = 4};
  (void)band.advanceTo(0, stations.draw());
  EXPECT_EQ(band.runners().size(), 4U);
  (void)band.advanceTo(4 * 3600, stations.draw());
  // One jump of four hours has to play out every stay on the way, not just the last one due.
  EXPECT_TRUE(band.runners().empty());
}

TEST(RunnerBand, ARunnerCallsCqListensThenWorksHisCaller) {
  const Runner runner{.call = "K1AA", .sinceSeconds = 100.0, .secondsPerQso = 30.0, .qsosStaying = 5};
  struct Case {
    double at;
    Runner::Phase phase;
    int qsos;
  };
  // Each 30-second cycle is 3 seconds of CQ, 2 of listening, then work until the end. The pairs of
  // times sit on both sides of each boundary, which belongs to the phase that begins there.
  const std::vector<Case> cases{{100.0, Runner::Phase::cq, 0},        {102.9, Runner::Phase::cq, 0},
                                {103.0, Runner::Phase::listening, 0}, {104.9, Runner::Phase::listening, 0},
                                {105.0, Runner::Phase::working, 0},   {129.9, Runner::Phase::working, 0},
                                {130.0, Runner::Phase::cq, 1},        {161.0, Runner::Phase::cq, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(runner.phaseAt(c.at), c.phase) << c.at;
    EXPECT_EQ(runner.qsosAt(c.at), c.qsos) << c.at;
  }
  // 61 seconds after his start two cycles of 30 are complete, so the third began at 100 + 60 =
  // 160.
  EXPECT_DOUBLE_EQ(runner.cycleStart(161.0), 160.0);
}

}  // namespace
}  // namespace voxtrel::contest_run
